/*
 * The inputs of the configuration holder: a request to load, which has no data, and a notice that
 * carries a published configuration. Both record their type name and place of creation through a
 * shared base and are dispatched by type through the variant.
 */
#pragma once

#include "common/models/configuration/configuration_asset.h"
#include "utils/invocation_location/invocation_location.h"

#include <memory>
#include <source_location>
#include <variant>

namespace sonorell {

class ConfigurationEvent : public SRBaseEvent {
protected:
    // Protected, so that only the concrete events can be made, each under the same holder label.
    ConfigurationEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:ConfigurationBloc"), typeName, creator)
    {
    }
};

// Asks the repository to load; its publication brings the loaded event.
class ConfigurationLoadEvent final : public ConfigurationEvent {
public:
    static constexpr const char* kTypeName = "ConfigurationLoadEvent";
    explicit ConfigurationLoadEvent(std::source_location creator = std::source_location::current())
        : ConfigurationEvent(kTypeName, creator)
    {
    }
};

// Added by the holder for every configuration the repository publishes.
class ConfigurationLoadedEvent final : public ConfigurationEvent {
public:
    static constexpr const char* kTypeName = "ConfigurationLoadedEvent";
    explicit ConfigurationLoadedEvent(std::shared_ptr<const ConfigurationAsset> configuration,
        std::source_location creator = std::source_location::current())
        : ConfigurationEvent(kTypeName, creator)
        , configuration(std::move(configuration))
    {
    }

    // Shared and const: the event refers to the published object and cannot change it. Must not be
    // null, as ConfigurationBloc::onLoaded calls toString() on it.
    std::shared_ptr<const ConfigurationAsset> configuration;
};

using ConfigurationEvents = std::variant<ConfigurationLoadEvent, ConfigurationLoadedEvent>;

} // namespace sonorell
