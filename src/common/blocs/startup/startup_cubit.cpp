/*
 * Finds out whether the shipped default configuration is stored and whether this is a first
 * installation, and publishes both facts in one StartupState. The check takes the uuid from the
 * shipped document and looks that record up through the configuration provider; when the
 * preferences hold no installed flag yet, it also counts the other content in the database and
 * stores the answer. Changes are copied from the current state, so the facts not named survive.
 * Both coroutines may outlive the holder and test a QPointer before they publish.
 */
#include "common/blocs/startup/startup_cubit.h"

#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/models/music_asset/music_asset_schema.h"
#include "common/models/skin_asset/skin_asset_schema.h"
#include "common/models/sound_asset/sound_asset_schema.h"
#include "common/persistence/db.h"
#include "common/persistence/db_schema.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/utils/asset_resources.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace sonorell {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Installed content of any kind: an alias or an asset variant of any kind. A library whose
// configuration came with its own packages holds no record of the shipped one, yet is installed.
// A music map's variant is stored inside its alias only, so the aliases count it.
bool databaseHoldsInstalledContent(const std::shared_ptr<Db>& database)
{
    // Without a database there is nothing to count, so the stored configuration record alone
    // decides.
    if (!database) {
        return false;
    }
    Db& db = *database;
    const DbSchemaRef kinds[] = { AliasSchema::schema(), ConfigurationSchema::schema(),
        LocalAssetSchema::schema(), GlobalAssetSchema::schema(), MusicAssetSchema::schema(),
        SoundAssetSchema::schema(), SkinAssetSchema::schema() };
    // The type is looked up before it is counted, so a kind the database does not know counts as
    // empty. The search stops at the first kind with a document.
    return std::any_of(std::begin(kinds), std::end(kinds), [&db](const DbSchemaRef& kind) {
        return db.hasType(kind->name()) && db.countDocs(kind->name(), DbQuery::all()) > 0;
    });
}

} // namespace

QString StartupState::toString() const
{
    return QStringLiteral("StartupState(isDbEmpty: ") + boolText(m_isDbEmpty)
        + QStringLiteral(", overlayVisible: ") + boolText(m_overlayVisible)
        + QStringLiteral(", isFirstInstallation: ")
        + (m_isFirstInstallation ? boolText(*m_isFirstInstallation) : QStringLiteral("null"))
        + QStringLiteral(")");
}

StartupCubit::StartupCubit(std::shared_ptr<IConfigurationDataProvider> configurations,
    std::shared_ptr<Db> database, QString shippedConfigPath, QObject* parent)
    : StateHolder<StartupState>(kTypeName, StartupState(), parent)
    , m_configurations(std::move(configurations))
    , m_database(std::move(database))
    , m_shippedConfigPath(std::move(shippedConfigPath))
{
    initAssetResources();
}

QString StartupCubit::defaultShippedConfigPath()
{
    return ConfigurationRepository::kShippedConfigPath;
}

void StartupCubit::emit(StartupState next)
{
    if (!isClosed()) {
        publish(std::move(next));
    }
}

QCoro::Task<void> StartupCubit::checkDatabaseIsEmpty()
{
    Preferences& preferences = Preferences::instance();
    // Asks whether the flag was ever stored, not what it says; a stored false still counts as a
    // later run.
    const bool flagExists = preferences.hasInstalledOnceExists();
    const ConfigurationAsset shipped
        = ConfigurationAsset::fromJson(ConfigurationRepository::readConfigDocument(m_shippedConfigPath));
    const QPointer<StartupCubit> self(this);
    // Held here: the holder may be gone when the read completes.
    const std::shared_ptr<Db> database = m_database;
    const std::optional<ConfigurationAsset> stored = co_await m_configurations->read(shipped.uuid().uuid());
    // Concerns the shipped record alone, so it can be true for a library that has other content.
    const bool isDbEmpty = !stored.has_value();
    if (!flagExists) {
        // Example: the shipped record is missing but one alias is stored. The flag becomes true,
        // so the state says isDbEmpty true and isFirstInstallation false.
        co_await preferences.setHasInstalledOnce(!isDbEmpty || databaseHoldsInstalledContent(database));
    }
    const bool isFirstInstallation = !preferences.hasInstalledOnce();
    if (self) {
        emit(state().copyWith(isDbEmpty, isFirstInstallation));
    }
}

void StartupCubit::toggleOverlay()
{
    // The overlay is the third argument of copyWith; the two empty ones keep the facts of the
    // start-up check.
    emit(state().copyWith(std::nullopt, std::nullopt, !state().overlayVisible()));
}

QCoro::Task<void> StartupCubit::markInstallationCompleted()
{
    const QPointer<StartupCubit> self(this);
    co_await Preferences::instance().setHasInstalledOnce(true);
    if (self) {
        // Brings the published state in line with the stored flag without running the check again.
        emit(state().copyWith(std::nullopt, false));
    }
}

} // namespace sonorell
