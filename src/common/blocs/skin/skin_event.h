#pragma once

#include "common/entities/skin.h"
#include "utils/invocation_location/invocation_location.h"

#include <optional>
#include <source_location>
#include <variant>

namespace sonorell {

class SkinEvent : public SRBaseEvent {
protected:
    SkinEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:SkinBloc"), typeName, creator)
    {
    }
};

// Reads the installed skins again.
class SkinLoad final : public SkinEvent {
public:
    static constexpr const char* kTypeName = "SkinLoad";
    explicit SkinLoad(std::source_location creator = std::source_location::current())
        : SkinEvent(kTypeName, creator)
    {
    }
};

// The user chose this skin. Making one reports the usage event SkinSelected with its name.
class SkinSelect final : public SkinEvent {
public:
    static constexpr const char* kTypeName = "SkinSelect";
    explicit SkinSelect(Skin skin, std::source_location creator = std::source_location::current());

    Skin skin;
};

// Applies the installed default skin, when there is one.
class SkinDefaultSelected final : public SkinEvent {
public:
    static constexpr const char* kTypeName = "SkinDefaultSelected";
    explicit SkinDefaultSelected(std::source_location creator = std::source_location::current())
        : SkinEvent(kTypeName, creator)
    {
    }
};

// Applies the skin with this id without remembering it; the built-in colours when none has it.
class SkinApplyById final : public SkinEvent {
public:
    static constexpr const char* kTypeName = "SkinApplyById";
    explicit SkinApplyById(QString id, std::source_location creator = std::source_location::current())
        : SkinEvent(kTypeName, creator)
        , id(std::move(id))
    {
    }

    QString id;
};

// Applies and remembers the skin of a preset by its alias production code; the default skin when
// there is no code or no skin has it.
class SkinApplyByProductionCode final : public SkinEvent {
public:
    static constexpr const char* kTypeName = "SkinApplyByProductionCode";
    explicit SkinApplyByProductionCode(
        std::optional<QString> productionCode, std::source_location creator = std::source_location::current())
        : SkinEvent(kTypeName, creator)
        , productionCode(std::move(productionCode))
    {
    }

    std::optional<QString> productionCode;
};

using SkinEvents
    = std::variant<SkinLoad, SkinSelect, SkinDefaultSelected, SkinApplyById, SkinApplyByProductionCode>;

} // namespace sonorell
