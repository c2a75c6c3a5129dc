/*
 * Checks names and paths before they are used on disk. A relative path is first tested component
 * by component as text, then joined to its root and compared again with symbolic links resolved,
 * because text alone cannot show where a link leads. The containment and equality tests share one
 * resolver, whose empty result means "cannot be resolved" and counts as a failed test. The require
 * functions and the joining function throw on refusal, while the predicates only answer.
 */
#include "common/utils/safe_path.h"

#include "common/exception_handling/exceptions/file_exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace sonorell::SafePath {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// Compares code units directly because QChar's own letter and digit tests also accept characters
// outside ASCII.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// The absolute path with symbolic links resolved as far as the path exists; the part that does
// not exist yet is appended as written. Empty when a link cannot be resolved: a dangling link
// could point anywhere once something is created through it.
QString resolvedForm(const QString& path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (;;) {
        const QFileInfo info(current);
        // The link test is needed beside exists(), which follows links and is false for a dangling
        // one. Without it such a link would pass as a part that does not exist yet; here it gets
        // an empty canonical path and ends the search.
        if (info.isSymLink() || info.exists()) {
            QString result = info.canonicalFilePath();
            if (result.isEmpty()) {
                return {};
            }
            for (const QString& part : missing) {
                result += QLatin1Char('/') + part;
            }
            return QDir::cleanPath(result);
        }
        // Nothing exists up to the top, so there is no link to resolve and the path is rebuilt as
        // written.
        const QString parent = info.path();
        if (parent == current || parent.isEmpty()) {
            return QDir::cleanPath(current + QLatin1Char('/') + missing.join(QLatin1Char('/')));
        }
        // Prepending keeps the order while climbing: for "/data/x/y" with only "/data" present,
        // "y" and then "x" are stored, giving "x", "y" to append.
        missing.prepend(info.fileName());
        current = parent;
    }
}

[[noreturn]] void refuse(const QString& what, const QString& value, const QString& reason)
{
    throw UnsafePathException(QStringLiteral("Refused ") + what + QLatin1Char(' ') + quoted(value) + QStringLiteral(": ")
                              + reason);
}

} // namespace

bool isAssetId(const QString& id)
{
    if (id.isEmpty()) {
        return false;
    }
    for (const QChar c : id) {
        if (!isAsciiLetterOrDigit(c) && c != QLatin1Char('-')) {
            return false;
        }
    }
    return true;
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        // Refusing ":" also keeps out drive prefixes such as "C:" on Windows.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0) {
            return false;
        }
    }
    return true;
}

void requireAssetId(const QString& id)
{
    if (!isAssetId(id)) {
        refuse(QStringLiteral("asset id"), id, QStringLiteral("only letters, digits and \"-\" are allowed"));
    }
}

void requirePlainFileName(const QString& name)
{
    if (!isPlainFileName(name)) {
        refuse(QStringLiteral("file name"), name, QStringLiteral("not a plain file name"));
    }
}

QString resolveInside(const QString& root, const QString& relativePath)
{
    const QString what = QStringLiteral("path");
    if (root.isEmpty()) {
        refuse(what, relativePath, QStringLiteral("no root folder"));
    }
    if (relativePath.isEmpty()) {
        refuse(what, relativePath, QStringLiteral("empty path"));
    }
    if (relativePath.startsWith(QLatin1Char('/')) || relativePath.startsWith(QLatin1Char('\\'))
        || QDir::isAbsolutePath(relativePath)) {
        refuse(what, relativePath, QStringLiteral("absolute path"));
    }
    QStringList parts;
    // Empty parts are dropped, so "a//b/" yields "a" and "b". A backslash is not a separator here;
    // a part holding one is refused.
    for (const QString& part : relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!isPlainFileName(part)) {
            refuse(what, relativePath, QStringLiteral("component ") + quoted(part) + QStringLiteral(" is not a plain name"));
        }
        parts.append(part);
    }
    if (parts.isEmpty()) {
        refuse(what, relativePath, QStringLiteral("empty path"));
    }
    const QString joined = QDir::cleanPath(root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    // Plain names can still lead outside through a symbolic link, which only the resolved
    // comparison notices. The returned path is the joined one, with its links unresolved.
    if (!isStrictlyInside(root, joined)) {
        refuse(what, relativePath, QStringLiteral("leaves the folder ") + quoted(root));
    }
    return joined;
}

bool isStrictlyInside(const QString& root, const QString& path)
{
    const QString resolvedRoot = resolvedForm(root);
    const QString resolvedPath = resolvedForm(path);
    if (resolvedRoot.isEmpty() || resolvedPath.isEmpty()) {
        return false;
    }
    // The closing slash stops "/database" from matching the root "/data"; a root of "/" already
    // has it.
    const QString prefix = resolvedRoot.endsWith(QLatin1Char('/')) ? resolvedRoot : resolvedRoot + QLatin1Char('/');
    return resolvedPath.size() > prefix.size() && resolvedPath.startsWith(prefix, kPathCase);
}

QString resolved(const QString& path) { return resolvedForm(path); }

bool isSamePath(const QString& a, const QString& b)
{
    // Two unresolvable paths both give an empty string, so the emptiness checks keep them from
    // being reported as equal.
    const QString left = resolvedForm(a);
    const QString right = resolvedForm(b);
    return !left.isEmpty() && !right.isEmpty() && left.compare(right, kPathCase) == 0;
}

} // namespace sonorell::SafePath
