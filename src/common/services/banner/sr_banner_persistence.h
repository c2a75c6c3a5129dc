#pragma once

#include "common/services/banner/sr_banner_type.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

class PersistentStorage;

// The banner version the user confirmed last, per kind, in the secure store.
class SRBannerPersistence {
public:
    static constexpr const char* kTypeName = "SRBannerPersistence";

    explicit SRBannerPersistence(PersistentStorage& storage);
    SRBannerPersistence();

    // Empty when nothing was confirmed yet, and for a kind without a stored version.
    QCoro::Task<QString> getVersion(SRBannerType type);
    QCoro::Task<void> store(SRBannerType type, QString version);
    // Forgets every confirmed version, so that each banner shows again at the next start.
    QCoro::Task<void> resetAll();

private:
    PersistentStorage& m_storage;
};

} // namespace sonorell
