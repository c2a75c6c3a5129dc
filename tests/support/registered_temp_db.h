#pragma once

#include "common/persistence/db.h"
#include "support/temp_db.h"
#include "utils/service_locator/service_locator.h"

#include <memory>

namespace sonorell::tests {

// A real encrypted database file in a temp folder, opened with the given types and registered in
// the service locator as the start-up registers it, so that process-wide providers find it. The
// locator forgets every entry afterwards.
class RegisteredTempDb {
public:
    explicit RegisteredTempDb(DbSchemaList schemas)
        : m_db(Db::open(m_temp.config(std::move(schemas))))
    {
        ServiceLocator::instance().registerSingleton<Db>(m_db);
    }
    ~RegisteredTempDb() { ServiceLocator::resetForTesting(); }
    RegisteredTempDb(const RegisteredTempDb&) = delete;
    RegisteredTempDb& operator=(const RegisteredTempDb&) = delete;

    const std::shared_ptr<Db>& db() const { return m_db; }

private:
    TempDb m_temp;
    std::shared_ptr<Db> m_db;
};

} // namespace sonorell::tests
