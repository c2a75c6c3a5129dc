/*
 * Shows a file in the system's file manager and reports how far that got. On Windows it starts the
 * Explorer; elsewhere it asks the file manager service over D-Bus and, without a session bus or on
 * an error reply, opens the containing folder through m_openFolder. In that case the result is
 * whatever the folder opener returns.
 */
#include "platform/system_file_revealer.h"

#include "platform/desktop_url_opener.h"
#include "utils/logger/logger.h"

#include <QDBusMessage>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QProcess>

#include <qcoro/qcoroprocess.h>
#endif

#include <qcoro/qcorodbus.h>

namespace sonorell {

namespace {

constexpr const char* kTypeName = "SystemFileRevealer";

} // namespace

SystemFileRevealer::SystemFileRevealer(QDBusConnection connection, FolderOpener openFolder)
    : m_connection(std::move(connection))
    , m_openFolder(openFolder ? std::move(openFolder) : FolderOpener([](const QString& folderPath) {
        return DesktopUrlOpener().openFolder(folderPath);
    }))
{
}

// For C:/Music/a.flac the result is "/select," and C:\Music\a.flac, as two separate arguments.
QStringList SystemFileRevealer::explorerArguments(const QString& filePath)
{
    QString windowsPath = filePath;
    windowsPath.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return { QStringLiteral("/select,"), windowsPath };
}

QCoro::Task<UrlOpening> SystemFileRevealer::reveal(QString filePath)
{
#ifdef Q_OS_WIN
    // Lives in the coroutine's frame: destroying a running QProcess kills it, hence the wait
    // without a time limit.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setArguments(explorerArguments(filePath));
    explorer.start();
    // The Explorer's exit code says nothing about the selection.
    co_await qCoro(explorer).waitForFinished(-1);
    co_return explorer.error() != QProcess::FailedToStart ? UrlOpening::opened : UrlOpening::refused;
#else
    auto showing = showOverDBus(std::move(filePath));
    co_return co_await std::move(showing);
#endif
}

// The object must outlive the task, as m_openFolder is used after the reply.
QCoro::Task<UrlOpening> SystemFileRevealer::showOverDBus(QString filePath)
{
    const QUrl file = QUrl::fromLocalFile(filePath);
    if (m_connection.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName),
            QString::fromLatin1(kObjectPath), QString::fromLatin1(kServiceName), QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URLs and a startup id, left empty here.
        call << QStringList { file.toString(QUrl::FullyEncoded) } << QString();
        const QDBusMessage reply = co_await m_connection.asyncCall(call);
        // The file manager itself answered: it shows the file.
        if (reply.type() == QDBusMessage::ReplyMessage) {
            co_return UrlOpening::opened;
        }
        Logger()
            .at(kTypeName)
            .level(Level::info)
            .log(QStringLiteral("No file manager to select the file, opening its folder: ")
                + reply.errorMessage());
    }
    co_return m_openFolder(QFileInfo(filePath).absolutePath());
}

} // namespace sonorell
