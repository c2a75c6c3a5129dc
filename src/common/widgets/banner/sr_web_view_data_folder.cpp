/*
 * Works out the banner view's storage path from the first base folder that is set, an empty
 * variable counting as unset. It only builds the path; creating the folder is left to the caller.
 */
#include "common/widgets/banner/sr_web_view_data_folder.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

namespace sonorell {

QString webViewDataFolder()
{
    QString base = qEnvironmentVariable("LOCALAPPDATA");
    if (base.isEmpty()) {
        base = qEnvironmentVariable("APPDATA");
    }
    if (base.isEmpty()) {
#ifdef Q_OS_WIN
        base = QDir::tempPath();
#else
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
#endif
    }
    return QDir(base).filePath(QStringLiteral("Ferrowind Labs/Sonorell/WebView2"));
}

} // namespace sonorell
