#pragma once

#include "common/blocs/configuration/configuration_event.h"
#include "common/blocs/configuration/configuration_state.h"
#include "utils/bloc/bloc.h"

#include <memory>

namespace sonorell {

class IConfigurationRepository;

// Tells the screens that the active playback configuration was taken and applied; the values
// themselves are read from the repository by the playback side.
class ConfigurationBloc : public Bloc<ConfigurationEvents, ConfigurationStates> {
public:
    static constexpr const char* kTypeName = "ConfigurationBloc";

    explicit ConfigurationBloc(
        std::shared_ptr<IConfigurationRepository> configurationRepository, QObject* parent = nullptr);

    // Stops following the repository, then closes.
    void close();

private:
    QCoro::Task<void> onLoad(const ConfigurationLoadEvent& event, Emit& emit);
    QCoro::Task<void> onLoaded(const ConfigurationLoadedEvent& event, Emit& emit);

    std::shared_ptr<IConfigurationRepository> m_configurationRepository;
    Subscription m_configurationSubscription;
};

} // namespace sonorell
