/*
 * Defines the two requests that AssetMetadataBloc handles, each holding its own preset. Both pass
 * their type name and place of creation through a shared base to SRBaseEvent, and the variant at
 * the end is the set of events the bloc accepts.
 */
#pragma once

#include "common/entities/preset.h"
#include "utils/invocation_location/invocation_location.h"

#include <source_location>
#include <variant>

namespace sonorell {

class AssetMetadataBaseEvent : public SRBaseEvent {
protected:
    AssetMetadataBaseEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:AssetMetadataBloc"), typeName, creator)
    {
    }
};

// Puts the preset's content into the engine.
class AssetMetadataLoadEvent final : public AssetMetadataBaseEvent {
public:
    static constexpr const char* kTypeName = "AssetMetadataLoadEvent";
    // As a default argument, source_location::current() is evaluated at the call, so creator names
    // the code that made the event rather than this constructor.
    explicit AssetMetadataLoadEvent(
        Preset preset, std::source_location creator = std::source_location::current())
        : AssetMetadataBaseEvent(kTypeName, creator)
        , preset(std::move(preset))
    {
    }

    Preset preset;
};

// Takes all content out of the engine; the preset only names it in the log.
class AssetMetadataUnLoadEvent final : public AssetMetadataBaseEvent {
public:
    static constexpr const char* kTypeName = "AssetMetadataUnLoadEvent";
    explicit AssetMetadataUnLoadEvent(
        Preset preset, std::source_location creator = std::source_location::current())
        : AssetMetadataBaseEvent(kTypeName, creator)
        , preset(std::move(preset))
    {
    }

    Preset preset;
};

using AssetMetadataEvents = std::variant<AssetMetadataLoadEvent, AssetMetadataUnLoadEvent>;

} // namespace sonorell
