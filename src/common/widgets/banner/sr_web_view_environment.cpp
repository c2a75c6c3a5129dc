/*
 * Makes and hands out the one web profile the banner views share. ensure() makes it when the slot
 * is empty, while current() only reads the slot, so ensure() has to run first. A failure while
 * making it ends in the log, and callers see it as a null profile.
 */
#include "common/widgets/banner/sr_web_view_environment.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/util.h"
#include "common/widgets/banner/sr_web_view_data_folder.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QWebEngineProfile>

#include <exception>

namespace sonorell {

namespace {

QPointer<QWebEngineProfile>& profileSlot()
{
    // The application object owns the profile and deletes it; the QPointer then turns null instead
    // of dangling.
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

} // namespace

QWebEngineProfile* SRWebViewEnvironment::current()
{
    return profileSlot().data();
}

QWebEngineProfile* SRWebViewEnvironment::ensure()
{
    QPointer<QWebEngineProfile>& profile = profileSlot();
    if (profile) {
        return profile;
    }
    try {
        const QString folder = webViewDataFolder();
        // mkpath also succeeds when the folder is already there. The exception goes no further
        // than the catch below, which logs it like any other failure.
        if (!QDir().mkpath(folder)) {
            throw SRException(QStringLiteral("Could not create the folder ") + folder);
        }
        // A named profile keeps its data on disk, apart from anything else the process shows.
        auto* made = new QWebEngineProfile(QStringLiteral("Banner"), QCoreApplication::instance());
        made->setPersistentStoragePath(folder);
        made->setCachePath(QDir(folder).filePath(QStringLiteral("Cache")));
        // Filled only after both paths are set, so a failure before this leaves the slot empty and
        // the next call starts afresh.
        profile = made;
        Logger()
            .at(kTypeName)
            .level(Level::debug)
            .log(QStringLiteral("Web view environment created at ") + folder);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        Logger().error(LogModule::banner,
            QStringLiteral("Creating the web view environment failed: ") + errorText(error)
                + QStringLiteral("\n") + Util::currentStackText());
    }
    return profile;
}

} // namespace sonorell
