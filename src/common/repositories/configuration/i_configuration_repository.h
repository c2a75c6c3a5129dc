#pragma once

#include "common/models/configuration/configuration_asset.h"
#include "common/repositories/reactive.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The one active playback configuration. The stream carries each configuration the repository
// takes; nothing is published before the first load or apply.
class IConfigurationRepository : public Reactive<ConfigurationAsset> {
public:
    static constexpr const char* kTypeName = "IConfigurationRepository";

    // The last stored configuration, or the shipped one, which is then stored; published.
    virtual QCoro::Task<std::shared_ptr<const ConfigurationAsset>> load() = 0;
    // Stores and publishes the shipped configuration unless the stored one came from content.
    virtual QCoro::Task<void> applyConfigDefaultConfigIfAllowed() = 0;
    // The built-in defaults until a configuration was taken.
    virtual std::shared_ptr<const ConfigurationAsset> configuration() const = 0;
};

} // namespace sonorell
