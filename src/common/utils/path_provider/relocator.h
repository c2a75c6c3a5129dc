#pragma once

#include "common/utils/path_provider/data_storage_location.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Moves the three data folders into one target folder, support first, then cache, then
// documents. Every folder is copied and its copy verified before any source is deleted: a copy
// that fails fails the whole move, takes back what it wrote to the target and leaves every source
// in use. A source that cannot be deleted after the copies is reported and marks
// `relocationSourceNotDeleted`. A data folder inside another one is left out of the outer folder's
// copy and moved by its own step, so its content lands in the target itself, where its location
// points afterwards.
class SRRelocator {
public:
    static constexpr const char* kTypeName = "SRRelocator";

    // False when nothing was moved: the move was refused because the target lies inside a data
    // folder or a data folder inside the target (copying would go into itself), or a folder could
    // not be copied. Then the failure is reported and its reason kept in `relocationFailure`.
    static QCoro::Task<bool> relocate(SRDataStorageLocation current, QString target);
};

} // namespace sonorell
