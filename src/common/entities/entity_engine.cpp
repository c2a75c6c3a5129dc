/*
 * Turns content's page UUID texts into engine UUIDs, and playback handles into readable text.
 */
#include "common/entities/entity_engine.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/playback/kesa_page_playback.h"

#include <QStringList>

namespace sonorell::EntityEngine {

QUuid pageUuid(const UuidValue& uuid)
{
    // QUuid::fromString reports unreadable text by returning a null UUID, not by throwing, hence
    // the check that follows.
    const QUuid parsed = QUuid::fromString(uuid.uuid());
    if (parsed.isNull()) {
        throw ArgumentError(QStringLiteral("no page UUID: \"") + uuid.uuid() + QLatin1Char('"'));
    }
    return parsed;
}

QString handlesText(const QList<std::shared_ptr<KesaPagePlayback>>& playbacks)
{
    QStringList handles;
    for (const auto& playback : playbacks) {
        // Handles 3 and 7 give "{3}, {7}"; an empty list gives an empty text.
        handles << QLatin1Char('{') + QString::number(playback->handle()) + QLatin1Char('}');
    }
    return handles.join(QStringLiteral(", "));
}

} // namespace sonorell::EntityEngine
