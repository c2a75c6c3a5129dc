#pragma once

#include "platform/i_file_revealer.h"

#include <QDBusConnection>
#include <QStringList>

#include <functional>

namespace sonorell {

// On Windows the Explorer with the file selected; elsewhere the desktop's file manager over
// D-Bus ("org.freedesktop.FileManager1"), or, when none answers, the file's folder opened. The
// path is handed over as an argument or a file URL, never through a shell.
class SystemFileRevealer : public IFileRevealer {
public:
    static constexpr const char* kServiceName = "org.freedesktop.FileManager1";
    static constexpr const char* kObjectPath = "/org/freedesktop/FileManager1";

    // Opens a folder when no file manager answers on the bus; the desktop's by default.
    using FolderOpener = std::function<UrlOpening(const QString& folderPath)>;

    explicit SystemFileRevealer(
        QDBusConnection connection = QDBusConnection::sessionBus(), FolderOpener openFolder = {});

    QCoro::Task<UrlOpening> reveal(QString filePath) override;

    // The Explorer's arguments: "/select," and the path with Windows separators.
    static QStringList explorerArguments(const QString& filePath);

private:
    QCoro::Task<UrlOpening> showOverDBus(QString filePath);

    QDBusConnection m_connection;
    FolderOpener m_openFolder;
};

} // namespace sonorell
