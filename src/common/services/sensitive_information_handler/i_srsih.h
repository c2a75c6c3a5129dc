#pragma once

#include "common/services/sensitive_information_handler/srsi_key.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Read-only store of the protected settings. A value is turned into plain text only when it is
// asked for; callers must never log, show or store what they get.
class ISRSIH {
public:
    static constexpr const char* kTypeName = "ISRSIH";

    virtual ~ISRSIH() = default;

    virtual QCoro::Task<QString> get(SRSIKey key) = 0;
    virtual QString getSync(SRSIKey key) const = 0;
};

} // namespace sonorell
