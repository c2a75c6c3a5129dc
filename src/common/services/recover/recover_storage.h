#pragma once

#include "common/services/recover/recover_snapshot.h"

#include <qcoro/qcorotask.h>

namespace sonorell {

// The snapshot as one JSON text in the plain preferences. Errors never leave it: they are logged
// and a read falls back to a new snapshot.
class RecoverStorage {
public:
    static constexpr const char* kTypeName = "RecoverStorage";
    static constexpr const char* kPreferenceKey = "snapshot";

    RecoverSnapshot read() const;
    // Ends when the preferences have taken the text.
    QCoro::Task<void> store(RecoverSnapshot snapshot) const;
};

} // namespace sonorell
