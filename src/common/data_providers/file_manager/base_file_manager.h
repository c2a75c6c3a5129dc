#pragma once

#include "common/data_providers/file_manager/i_file_manager.h"

namespace sonorell {

// A file manager rooted at one folder; every path is checked to stay strictly inside it.
class BaseFileManager : public virtual IFileManager {
public:
    explicit BaseFileManager(QString rootPath);

    const QString& rootPath() const override { return m_rootPath; }

    QCoro::Task<QString> getFile(QString path) override;
    QCoro::Task<QString> getDirectory(QString path) override;
    QCoro::Task<bool> existsFile(QString path) override;
    QCoro::Task<QString> createFile(QString path) override;
    QCoro::Task<QString> createDirectory(QString path) override;
    QCoro::Task<void> deletePath(QString path, bool isRecursive = false) override;

protected:
    // The absolute path below the root; UnsafePathException when it would leave it.
    QString resolve(const QString& path) const;

private:
    QString m_rootPath;
};

// Removes a file, a link or a whole folder tree; links are removed, never followed.
void removeEntryRecursively(const QString& absolutePath);
// The same on a background thread, for trees whose deletion would hold the event loop (an
// unpacked package, the former files of an asset); its error comes back to the awaiting caller.
QCoro::Task<void> removeEntryRecursivelyOffThread(QString absolutePath);

} // namespace sonorell
