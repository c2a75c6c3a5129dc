#pragma once

#include "common/json/json_fields.h"
#include "common/models/config/config.h"

#include <memory>

namespace sonorell {

// The labels a preset gives the three situations; an empty text keeps the built-in label.
// Compared by identity; presets hold them as shared pointers.
class SituationMappingConfig : public Config {
public:
    SituationMappingConfig(QString relaxed, QString mystical, QString combat)
        : m_relaxed(std::move(relaxed))
        , m_mystical(std::move(mystical))
        , m_combat(std::move(combat))
    {
    }

    const QString& relaxed() const { return m_relaxed; }
    const QString& mystical() const { return m_mystical; }
    const QString& combat() const { return m_combat; }

    // All three texts required. Errors pass unwrapped: the preset reader wraps them.
    static SituationMappingConfig fromJson(const Json& json);
    // "relaxed", "mystical", "combat".
    Json toJson() const;

private:
    QString m_relaxed;
    QString m_mystical;
    QString m_combat;
};

// How presets hold them: compared by identity, shared by copies of a preset.
using SituationMappingConfigRef = std::shared_ptr<const SituationMappingConfig>;

} // namespace sonorell
