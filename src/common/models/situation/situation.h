#pragma once

#include "common/utils/enum_support.h"

#include <QString>
#include <QStringList>

namespace sonorell {

// The three situations of the soundboard; their names are the situations' ids.
SR_ENUM(SituationId, relaxed, mystical, combat)

// "relaxed", "mystical" or "combat".
QString situationIdName(SituationId id);

// One situation as the soundboard shows and plays it. The situation repository changes the label
// when a preset's situation mapping is applied.
class Situation {
public:
    Situation(SituationId id, double value, QString displayName)
        : m_id(situationIdName(id))
        , m_value(value)
        , m_displayName(std::move(displayName))
    {
    }

    const QString& id() const { return m_id; }
    // What the engine's "situation" parameter takes for it.
    double value() const { return m_value; }
    const QString& displayName() const { return m_displayName; }
    void setDisplayName(QString displayName) { m_displayName = std::move(displayName); }
    // "Dark", "Neutral", "Bright", the same for every situation.
    static const QStringList& moodLabels();

private:
    QString m_id;
    double m_value;
    QString m_displayName;
};

} // namespace sonorell
