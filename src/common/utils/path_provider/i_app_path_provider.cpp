/*
 * Appends the application folder to a chosen path, comparing the last component on a copy so that
 * the result keeps the caller's own separators.
 */
#include "common/utils/path_provider/i_app_path_provider.h"

namespace sonorell {

QString SRIAppPathProvider::addSonorellToPath(const SonorellPath& path)
{
    static const QString kSonorell = QStringLiteral("Sonorell");
    const QString folder = path.pathAsString.value_or(path.directory.value_or(QString()));
    QString trimmed = folder;
    // Stopping at one character leaves a lone "/" intact. "D:\Sonorell\" is trimmed to
    // "D:\Sonorell", whose last component matches, so the input comes back unchanged.
    while (
        trimmed.size() > 1 && (trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\')))) {
        trimmed.chop(1);
    }
    const qsizetype slash
        = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    if (trimmed.mid(slash + 1) == kSonorell) {
        return folder;
    }
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        return folder + kSonorell;
    }
    return folder + QLatin1Char('/') + kSonorell;
}

} // namespace sonorell
