/*
 * Records where events and states are created and writes one log line for each, in developer mode
 * only. The constructors of SRBaseEvent and SRBaseState pass the creator's location to
 * recordCreation, which stores it as text and then asks the virtual line formatter for the line to
 * log. Both formatters share formatCreationLine and differ in their wording and in the
 * process-wide set of excluded type names they check. The location has to be stored before the
 * line is logged, because the line contains it.
 */
#include "utils/invocation_location/invocation_location.h"

#include "common/utils/util.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"
#include "source_paths.h"

#include <QDir>

namespace sonorell {

namespace {

// A function-local static is built on first use, so types can be excluded even while other globals
// are still being initialised.
QSet<QString>& excludedEvents()
{
    static QSet<QString> types;
    return types;
}

QSet<QString>& excludedStates()
{
    static QSet<QString> types;
    return types;
}

// Example: "/work/src/app/src/utils/a.cpp" becomes "src/utils/a.cpp". "/src/" is tried first, so
// "/tests/" matters only for a path without it.
QString cutBeforeSourceFolder(const QString& path)
{
    for (const QString& root : {QStringLiteral("/src/"), QStringLiteral("/tests/")}) {
        const qsizetype at = path.lastIndexOf(root);
        if (at >= 0) {
            return path.mid(at + 1);
        }
    }
    return path;
}

} // namespace

void InvocationLocationMixin::setInvocationLocation(const std::source_location& creator)
{
    m_location = formatLocation(creator);
}

void InvocationLocationMixin::logInvocationLocation() const
{
    // require only logs a failure and returns, so the same condition is tested again below before
    // the location is used.
    Contracts::require(m_location.has_value() && !m_location->isEmpty(),
                       QStringLiteral("No invocation location found"));
    if (!m_location.has_value() || m_location->isEmpty()) {
        return;
    }
    const std::optional<QString> line = getFormattedInvocationLocationLine();
    if (line.has_value() && !line->isEmpty()) {
        Logger().level(Level::info).log(*line);
    }
}

QString InvocationLocationMixin::projectRelativePath(
    const QString& file, const QString& sourceRoot, const QString& buildRoot)
{
    // Grouped files name their sources by absolute path; the compiler cache may hand the compiler
    // paths relative to the build folder instead.
    const QString absolute
        = QDir::cleanPath(QDir::isRelativePath(file) ? buildRoot + QLatin1Char('/') + file : file);
    // The closing slash keeps a sibling folder from matching: with the root "/work/app/", the file
    // "/work/app2/a.cpp" counts as outside.
    const QString root = QDir::cleanPath(sourceRoot) + QLatin1Char('/');
    if (absolute.startsWith(root)) {
        return absolute.mid(root.size());
    }
    // The path is passed on as the compiler gave it, so a relative one outside the checkout does
    // not gain the build folder.
    return cutBeforeSourceFolder(file);
}

QString InvocationLocationMixin::formatLocation(const std::source_location& location)
{
    // The build machine's folders say nothing to the reader of a log.
    static const QString sourceRoot = QString::fromUtf8(SONORELL_SOURCE_ROOT);
    static const QString buildRoot = QString::fromUtf8(SONORELL_BUILD_ROOT);
    return QString::fromUtf8(location.function_name()) + QStringLiteral(" (")
        + projectRelativePath(QString::fromUtf8(location.file_name()), sourceRoot, buildRoot)
        + QLatin1Char(':') + QString::number(location.line()) + QLatin1Char(':')
        + QString::number(location.column()) + QLatin1Char(')');
}

void SRInvocationLocation::recordCreation(const std::source_location& creator)
{
    // Outside developer mode creating an event or state costs nothing more than its fields.
    if (!Util::isDeveloper()) {
        return;
    }
    setInvocationLocation(creator);
    logInvocationLocation();
}

std::optional<QString> SRInvocationLocation::formatCreationLine(const QString& kind,
                                                                const QSet<QString>& excluded) const
{
    const QString type = typeName();
    // No line means nothing is logged, but the object still keeps its location.
    if (excluded.contains(type)) {
        return std::nullopt;
    }
    QString line;
    if (!m_tag.isEmpty()) {
        line = QLatin1Char('[') + m_tag + QStringLiteral("] ");
    }
    return line + kind + type + QStringLiteral(", InvLoc: ") + location().value_or(QString());
}

SRBaseEvent::SRBaseEvent(QString tag, const char* typeName, const std::source_location& creator)
    : SRInvocationLocation(std::move(tag), typeName)
{
    // While this constructor runs, virtual calls reach no class derived from this one. The line is
    // therefore built by the formatter below, and the concrete type's name has to arrive as an
    // argument.
    recordCreation(creator);
}

std::optional<QString> SRBaseEvent::getFormattedInvocationLocationLine() const
{
    return formatCreationLine(QStringLiteral("Event created: "), excludedEvents());
}

void SRBaseEvent::addExcludedType(const QString& typeName) { excludedEvents().insert(typeName); }

const QSet<QString>& SRBaseEvent::excludedEventsList() { return excludedEvents(); }

SRBaseState::SRBaseState(QString tag, const char* typeName, const std::source_location& creator)
    : SRInvocationLocation(std::move(tag), typeName)
{
    recordCreation(creator);
}

std::optional<QString> SRBaseState::getFormattedInvocationLocationLine() const
{
    return formatCreationLine(QStringLiteral("State created: "), excludedStates());
}

void SRBaseState::addExcludedType(const QString& typeName) { excludedStates().insert(typeName); }

const QSet<QString>& SRBaseState::excludedStatesList() { return excludedStates(); }

} // namespace sonorell
