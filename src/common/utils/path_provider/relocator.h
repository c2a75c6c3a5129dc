#pragma once

#include "common/utils/path_provider/data_storage_location.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Moves the three data folders into one target folder, support first, then cache, then
// documents. A folder is deleted only after its copy has been verified; a step that fails
// leaves its source in place, is reported and marks `relocationSourceNotDeleted`. A data folder
// inside another one is left out of the outer folder's copy and moved by its own step, so its
// content lands in the target itself, where its location points afterwards.
class SRRelocator {
public:
    static constexpr const char* kTypeName = "SRRelocator";

    // False when the move is refused because the target lies inside a data folder or a data
    // folder inside the target (copying would go into itself); then nothing is touched.
    static QCoro::Task<bool> relocate(SRDataStorageLocation current, QString target);
};

} // namespace sonorell
