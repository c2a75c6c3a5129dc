#include "common/blocs/configuration/configuration_bloc.h"
#include "common/constants/defaults.h"
#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/utils/task_utils.h"
#include "support/registered_temp_db.h"
#include "support/reported_errors.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// "Loaded:<version>", "Failed" or "Initial", as a listener saw each state.
QString shown(const ConfigurationStates& state)
{
    if (const auto* loaded = std::get_if<ConfigurationLoadedState>(&state)) {
        return QStringLiteral("Loaded:") + loaded->appVersion;
    }
    return std::holds_alternative<ConfigurationFailedState>(state) ? QStringLiteral("Failed")
                                                                   : QStringLiteral("Initial");
}

// The holder over the real repository on an encrypted database, with the shipped configuration
// at `shippedPath`; every state in the order the listeners got them.
class ConfigurationBlocTest : public ::testing::Test {
protected:
    ~ConfigurationBlocTest() override { musicPlaylistValues() = saved; }

    void makeBloc(const QString& shippedPath = ConfigurationRepository::kShippedConfigPath)
    {
        repository = std::make_shared<ConfigurationRepository>(
            std::make_shared<DbConfigurationDataProvider>(), shippedPath);
        bloc = std::make_unique<ConfigurationBloc>(repository);
        subscription = bloc->listen([this](const ConfigurationStates& state) { states << shown(state); });
    }

    RegisteredTempDb registered { configurationSchemaConfig() };
    // Developer mode, so that trace lines reach the file.
    ReportedErrors errors { true };
    const MusicPlaylistValues saved = musicPlaylistValues();
    std::shared_ptr<ConfigurationRepository> repository;
    std::unique_ptr<ConfigurationBloc> bloc;
    BlocBase::Subscription subscription;
    QStringList states;
};

} // namespace

TEST_F(ConfigurationBlocTest, EveryLoadAppliesTheConfigurationAgain)
{
    makeBloc();
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("[Config] created")).size(), 1);

    bloc->add(ConfigurationLoadEvent());
    bloc->add(ConfigurationLoadEvent());
    drainEvents();

    const QString loaded = QStringLiteral("Loaded:") + BuildInfoProvider::appVersion();
    EXPECT_EQ(states, (QStringList { loaded, loaded }));
    // The first load stores the shipped configuration, the second reads it back.
    const QString applied
        = QStringLiteral("[Config] SRConfig: Applied:\n:") + repository->configuration()->toString();
    EXPECT_EQ(
        errors.capture.messages().filter(QStringLiteral("Applied:")), (QStringList { applied, applied }));
    EXPECT_TRUE(errors.texts().isEmpty());

    // A configuration published by someone else is applied the same way.
    waitForTask(repository->applyConfigDefaultConfigIfAllowed());
    drainEvents();
    EXPECT_EQ(states.size(), 3);

    bloc->close();
    waitForTask(repository->load());
    drainEvents();
    EXPECT_EQ(states.size(), 3) << "a closed holder follows the repository no more";
}

TEST_F(ConfigurationBlocTest, AFailingRepositoryGivesTheFailedState)
{
    QTemporaryDir empty;
    makeBloc(empty.filePath(QStringLiteral("missing.srconfig")));

    bloc->add(ConfigurationLoadEvent());
    drainEvents();

    EXPECT_EQ(states, QStringList { "Failed" });
    EXPECT_EQ(errors.texts().size(), 1) << "the failed state reports its error";
    EXPECT_NE(std::get<ConfigurationFailedState>(bloc->state()).error, nullptr);
}
