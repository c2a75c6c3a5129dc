/*
 * Holds the situation labels as the database stores them, changeable one by one. Values pass
 * through unchecked, so an empty label is stored as it is and keeps its meaning for the preset.
 */
#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The situation labels inside a stored preset (embedded).
class SituationMappingConfigSchema {
public:
    // Takes the texts by value and moves them in, so a caller handing over temporaries pays for no
    // copy.
    SituationMappingConfigSchema(QString relaxed, QString mystical, QString combat)
        : m_relaxed(std::move(relaxed))
        , m_mystical(std::move(mystical))
        , m_combat(std::move(combat))
    {
    }

    static DbSchemaRef schema();

    const QString& relaxed() const { return m_relaxed; }
    const QString& mystical() const { return m_mystical; }
    const QString& combat() const { return m_combat; }
    void setRelaxed(QString relaxed) { m_relaxed = std::move(relaxed); }
    void setMystical(QString mystical) { m_mystical = std::move(mystical); }
    void setCombat(QString combat) { m_combat = std::move(combat); }

    nlohmann::ordered_json toDoc() const;
    static SituationMappingConfigSchema fromDoc(const nlohmann::ordered_json& doc);
    OrderedTextMap toMap() const;

private:
    QString m_relaxed;
    QString m_mystical;
    QString m_combat;
};

} // namespace sonorell
