#pragma once

#include "common/services/sensitive_information_handler/i_srsih.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace sonorell {

class PersistentStorage;

// The key the database is opened with. The protected setting DbKey wins; without it every
// installation gets its own random key on first run, kept in the secure store. The key is
// never logged.
class DbKeyProvider {
public:
    static constexpr int kGeneratedKeySize = 32;

    static QCoro::Task<QList<int>> loadDbKey(ISRSIH& sih, PersistentStorage& storage);
};

} // namespace sonorell
