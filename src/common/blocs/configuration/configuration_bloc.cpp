/*
 * Reports to listeners that a configuration has arrived, or that loading it failed. The path is
 * indirect: a load event only starts the repository's load, the subscription turns each
 * publication into a loaded event, and the handler of that event publishes the state. A
 * publication that nobody asked for here takes the same path.
 */
#include "common/blocs/configuration/configuration_bloc.h"

#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/repositories/configuration/i_configuration_repository.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

namespace sonorell {

ConfigurationBloc::ConfigurationBloc(
    std::shared_ptr<IConfigurationRepository> configurationRepository, QObject* parent)
    : Bloc(kTypeName, ConfigurationInitialState(), parent)
    , m_configurationRepository(std::move(configurationRepository))
{
    // Both handlers stand before the subscription starts, so a publication finds its handler
    // whenever it comes.
    on<ConfigurationLoadEvent>(&ConfigurationBloc::onLoad);
    on<ConfigurationLoadedEvent>(&ConfigurationBloc::onLoaded);
    Logger().trace(LogModule::config, QStringLiteral("created"));
    m_configurationSubscription = m_configurationRepository->dataStream().listen(
        [this](const std::shared_ptr<const ConfigurationAsset>& configuration) {
            add(ConfigurationLoadedEvent(configuration));
        });
}

void ConfigurationBloc::close()
{
    // The listener captures `this`, so it must end before the holder closes.
    m_configurationSubscription.cancel();
    Bloc::close();
}

QCoro::Task<void> ConfigurationBloc::onLoad(const ConfigurationLoadEvent& /*event*/, Emit& emit)
{
    // The repository's publication brings the loaded state; only a failure is emitted here.
    try {
        co_await emit.guard(m_configurationRepository->load());
    } catch (const BlocClosedException&) {
        // Closing is no load failure: it is passed on, and no failed state is emitted for it.
        throw;
    } catch (...) {
        emit(ConfigurationFailedState(std::current_exception(), Util::currentStackText()));
    }
}

QCoro::Task<void> ConfigurationBloc::onLoaded(const ConfigurationLoadedEvent& event, Emit& emit)
{
    try {
        // This is the application's version, not one of the configuration; the configuration
        // itself goes only to the log.
        const QString version = BuildInfoProvider::appVersion();
        Logger().info(LogModule::config, QStringLiteral("Applied:\n:") + event.configuration->toString(),
            QStringLiteral("SRConfig"));
        emit(ConfigurationLoadedState(version));
    } catch (...) {
        emit(ConfigurationFailedState(std::current_exception(), Util::currentStackText()));
    }
    co_return;
}

} // namespace sonorell
