#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// A folder of the program's data, addressed by paths relative to it. Paths come from packages
// and other outside sources: a path that would leave the folder raises UnsafePathException
// before anything is touched; file-system failures raise FileSystemException.
class IFileManager {
public:
    virtual ~IFileManager() = default;

    // The folder itself, which no relative path names.
    virtual const QString& rootPath() const = 0;

    // The absolute path of a file or folder; nothing is created.
    virtual QCoro::Task<QString> getFile(QString path) = 0;
    virtual QCoro::Task<QString> getDirectory(QString path) = 0;
    // True when a file or a folder is there.
    virtual QCoro::Task<bool> existsFile(QString path) = 0;
    // Creates the file and its missing parents; an existing file keeps its content.
    virtual QCoro::Task<QString> createFile(QString path) = 0;
    // Creates the folder and its missing parents; an existing folder is fine.
    virtual QCoro::Task<QString> createDirectory(QString path) = 0;
    // Deletes a file, or with isRecursive a whole folder tree. Nothing there, or a folder
    // without isRecursive, fails: callers test with existsFile first.
    virtual QCoro::Task<void> deletePath(QString path, bool isRecursive = false) = 0;
};

class IAssetFileManager : public virtual IFileManager {
public:
    static constexpr const char* kTypeName = "IAssetFileManager";

    // Awaited by store once the new files are in place: the writing of the asset's record.
    using AfterSwap = std::function<QCoro::Task<void>()>;

    // Puts the files of an unpacked package into the asset's folder, replacing what was there;
    // the package's own meta documents stay behind. When afterSwap throws, the folder's former
    // content comes back (no folder when there was none) before the error propagates, so that
    // the record and the files stay of one version.
    virtual QCoro::Task<void> store(
        QStringList files, QString assetId, bool isPrivate = false, AfterSwap afterSwap = {})
        = 0;
    // The content folder, which the engine takes as its resources folder.
    virtual QString resourcesDirectoryPath() const = 0;
};

class IFeedbackFileManager : public virtual IFileManager { };
class ILocalInstallFileManager : public virtual IFileManager { };
class IUserPresetFileManager : public virtual IFileManager { };
class IDownloadFileManager : public virtual IFileManager { };

} // namespace sonorell
