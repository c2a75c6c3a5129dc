/*
 * Cuts a path into its last component, stem and extension by text alone, without asking the file
 * system, and tells content kinds apart by that extension.
 */
#include "common/utils/file/file_extension.h"

namespace sonorell {

namespace {

QString lastComponent(const QString& path)
{
    QString trimmed = path;
    // Trailing separators go first, so that "a/b.csv/" still yields "b.csv"; the size test stops
    // at a lone "/".
    while (
        trimmed.size() > 1 && (trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\')))) {
        trimmed.chop(1);
    }
    const qsizetype slash
        = std::max(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    // Without a separator `slash` is -1, and the whole text is the component.
    return trimmed.mid(slash + 1);
}

qsizetype extensionStart(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not count. In "a.tar.gz" the result is 5, so the extension is ".gz"
    // and the stem "a.tar".
    return dot > 0 ? dot : -1;
}

} // namespace

QString fileExtension(const QString& path)
{
    const QString name = lastComponent(path);
    const qsizetype start = extensionStart(name);
    return start < 0 ? QString() : name.mid(start);
}

QString fileBaseNameWithoutExtension(const QString& path)
{
    const QString name = lastComponent(path);
    const qsizetype start = extensionStart(name);
    return start < 0 ? name : name.left(start);
}

namespace TypeCheck {

bool isSRalias(const QString& path)
{
    return fileExtension(path) == QLatin1String(".sralias");
}
bool isSRasset(const QString& path)
{
    return fileExtension(path) == QLatin1String(".srasset");
}
bool isSRpreset(const QString& path)
{
    return fileExtension(path) == QLatin1String(".srpreset");
}
bool isSRconfig(const QString& path)
{
    return fileExtension(path) == QLatin1String(".srconfig");
}
bool isSRuniverse(const QString& path)
{
    return fileExtension(path) == QLatin1String(".sruniverse");
}
bool isCSV(const QString& path)
{
    return fileExtension(path) == QLatin1String(".csv");
}

} // namespace TypeCheck

} // namespace sonorell
