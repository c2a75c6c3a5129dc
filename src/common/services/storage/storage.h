#pragma once

#include "common/services/storage/cloud_file_store.h"

#include <QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Uploads log files to the cloud file store under "sr-log-win/<version>/<file name>".
class Storage {
public:
    using Connectivity = std::function<QCoro::Task<bool>()>;

    Storage(std::shared_ptr<ICloudFileStore> store, Connectivity online);

    static Storage& instance();
    // Replaces the process-wide instance (start-up with the deployment's settings, tests).
    static void setInstance(std::unique_ptr<Storage> storage);

    // The download address of the uploaded copy, or empty (offline, or no store configured).
    QCoro::Task<QString> uploadEngineLog(const QString& path);
    // Whether the deployment named a store to upload to.
    bool isConfigured() const;

    const QString& logFolderName() const { return m_logFolderName; }

private:
    std::shared_ptr<ICloudFileStore> m_store;
    Connectivity m_online;
    const QString m_logFolderName = QStringLiteral("sr-log-win");
};

} // namespace sonorell
