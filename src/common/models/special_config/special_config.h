#pragma once

#include "common/json/json_fields.h"
#include "common/models/config/config.h"
#include "common/utils/enum_support.h"

#include <memory>

namespace sonorell {

// The music of a won and of a lost combat.
SR_ENUM(SpecialType, winCombat, loseCombat)

// The value's name as documents and records store it: "winCombat" or "loseCombat".
QString specialTypeName(SpecialType type);
// The value whose name equals the text (documents match exactly, stored records ignoring case);
// any other text raises ArgumentError.
SpecialType parseSpecialType(const QString& name, Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive);

// A special button of a preset: the music alias for a combat outcome. Compared by identity;
// presets hold them as shared pointers.
class SpecialConfig : public AliasConfig {
public:
    SpecialConfig(QString aliasProductionCode, SpecialType type)
        : AliasConfig(std::move(aliasProductionCode))
        , m_type(type)
    {
    }

    SpecialType type() const { return m_type; }

    // "type" must be exactly "winCombat" or "loseCombat". A failure becomes SRWrappedException
    // with the object's text.
    static SpecialConfig fromJson(const Json& json);
    // "aliasProductionCode", "type".
    Json toJson() const;

private:
    SpecialType m_type;
};

// How presets hold them: compared by identity, shared by copies of a preset.
using SpecialConfigRef = std::shared_ptr<const SpecialConfig>;

} // namespace sonorell
