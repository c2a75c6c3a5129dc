/*
 * Supplies the texts of situations: ids come from the enumerator names, so renaming an enumerator
 * changes an id.
 */
#include "common/models/situation/situation.h"

#include "common/utils/util.h"

namespace sonorell {

QString situationIdName(SituationId id)
{
    return Util::getEnumAsString(id);
}

const QStringList& Situation::moodLabels()
{
    static const QStringList labels { QStringLiteral("Dark"), QStringLiteral("Neutral"),
        QStringLiteral("Bright") };
    return labels;
}

} // namespace sonorell
