/*
 * Builds the log text of the engine's project, page and playback reports from their fields. Three
 * small helpers share the wording of UUIDs, flags and missing errors, so the reports read alike;
 * the stack pointer of the load reports is left out of the text.
 */
#include "engine_binding/kesa_playback_stack_report_events.h"

namespace sonorell {

namespace {

// The report formats add their own braces, so Qt's default form would give "uuid:{{...}}".
QString uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces); }

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// No error reads "null", while an error that is present but empty leaves the braces empty.
QString errorText(const std::optional<QString>& error) { return error ? *error : QStringLiteral("null"); }

} // namespace

QString KesaPlaybackStackLoadProjectResult::toString() const
{
    return QStringLiteral("KesaPlaybackStackLoadProjectResult id:{") + id + QStringLiteral("}, uuid:{") +
           uuidText(uuid) + QStringLiteral("}, path:{") + path + QStringLiteral("}, loaded:{") + boolText(loaded) +
           QStringLiteral("}, success:{") + boolText(success) + QStringLiteral("}, error:{") + errorText(error) +
           QLatin1Char('}');
}

QString KesaPlaybackStackLoadPageResult::toString() const
{
    return QStringLiteral("KesaPlaybackStackLoadPageResult uuid:{") + uuidText(uuid) + QStringLiteral("}, loaded:{") +
           boolText(loaded) + QStringLiteral("}, success:{") + boolText(success) + QStringLiteral("}, error:{") +
           errorText(error) + QLatin1Char('}');
}

QString KesaPlaybackStackPlaybackState::toString() const
{
    // The free function needs its namespace here, because inside this member the plain name would
    // find the member itself.
    return QStringLiteral("KesaPlaybackStackPlaybackState uuid:{") + uuidText(uuid) + QStringLiteral("}, playback:{") +
           QString::number(playback) + QStringLiteral("}, selected:{") + boolText(selected) +
           QStringLiteral("}, state:{") + sonorell::toString(state) + QLatin1Char('}');
}

} // namespace sonorell
