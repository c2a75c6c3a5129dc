#pragma once

#include "common/persistence/db.h"
#include "core/startup/db_startup.h"
#include "utils/service_locator/service_locator.h"

#include <QTemporaryDir>

#include <memory>

namespace sonorell::bench {

// A registered, encrypted database file of its own at the latest schema, gone with the object.
// Where a fixture has registered its database already (the back-end client of the loopback run),
// that one is used and left to its owner.
struct BenchDb {
    QTemporaryDir dir;
    std::shared_ptr<Db> db;
    bool registered = false;

    BenchDb()
    {
        if (ServiceLocator::instance().isRegistered<Db>()) {
            db = ServiceLocator::instance().get<Db>();
            return;
        }
        DbConfiguration configuration;
        configuration.schemas = DbStartup::latestSchemaList();
        configuration.path = dir.filePath(QStringLiteral("bench.db"));
        configuration.schemaVersion = 13;
        configuration.key = QByteArray(32, '\x42');
        db = Db::open(configuration);
        ServiceLocator::instance().registerSingleton<Db>(db);
        registered = true;
    }
    ~BenchDb()
    {
        if (registered) {
            ServiceLocator::resetForTesting();
        }
    }
};

} // namespace sonorell::bench
