#pragma once

#include "common/persistence/db.h"
#include "core/startup/db_startup.h"
#include "utils/service_locator/service_locator.h"

#include <QTemporaryDir>

#include <memory>

namespace sonorell::bench {

// A registered, encrypted database file of its own at the latest schema, gone with the object.
struct BenchDb {
    QTemporaryDir dir;
    std::shared_ptr<Db> db;

    BenchDb()
    {
        DbConfiguration configuration;
        configuration.schemas = DbStartup::latestSchemaList();
        configuration.path = dir.filePath(QStringLiteral("bench.db"));
        configuration.schemaVersion = 13;
        configuration.key = QByteArray(32, '\x42');
        db = Db::open(configuration);
        ServiceLocator::instance().registerSingleton<Db>(db);
    }
    ~BenchDb() { ServiceLocator::resetForTesting(); }
};

} // namespace sonorell::bench
