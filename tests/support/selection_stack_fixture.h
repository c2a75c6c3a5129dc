#pragma once

#include "support/installed_content_fixture.h"
#include "support/memory_secure_store.h"
#include "support/test_exception_handler.h"
#include "support/virtual_timers.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/demo_mode/i_demo_link_parser.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/repositories/skin/skin_metadata_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/download/i_download_service.h"
#include "common/services/preset/preset_service.h"
#include "common/services/recover/recover_service.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace sonorell::testing {

namespace library {

inline QString presetId(int n)
{
    return QStringLiteral("00000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

inline QString universeId(const QString& tag)
{
    return QStringLiteral("u-") + tag.toLower();
}

inline const QString kSea = QStringLiteral("Sea");
// Without installed content of its own: its presets load nothing.
inline const QString kHills = QStringLiteral("Hills");
// A universe without presets.
inline const QString kVoid = QStringLiteral("Void");

// The universes "Sea", "Hills" and "Void", as content installs them.
inline void storeUniverses(DbUniverseDataProvider& provider)
{
    for (const QString& tag : { kSea, kHills, kVoid }) {
        waitForTask(provider.create(universeId(tag),
            Universe({ .id = UuidValue(universeId(tag)),
                .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
                .defaultDisplayName = tag })));
    }
}

} // namespace library

// The content holders do not download or follow demo links here: both only answer emptily.
class UnusedDownloadService : public IDownloadService {
public:
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> checkForChangesFiltered() override
    {
        co_return std::make_shared<AssetSyncPlanResult>();
    }
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> createAssetSyncPlanResult(
        DownloadCandidates, QList<Alias>) override
    {
        co_return std::make_shared<AssetSyncPlanResult>();
    }
    QCoro::Task<DiskSpaceCheck> ensureEnoughSpace(qint64) override { co_return DiskSpaceCheck {}; }
    QCoro::Task<DownloadResult> downloadAssetVariant(
        std::shared_ptr<DownloadCandidate>, ProgressCallback) override
    {
        co_return DownloadResult {};
    }
    void abortTransfers() override { }
};

class InvalidLinkParser : public IDemoLinkParser {
public:
    DemoLinkParseResult parse(const QString&) override { return {}; }
};

// The content holders as the root provider wires them, over the installed content, the engine
// stand-in and a real encrypted database: the universes "Sea", "Hills" and "Void" (no presets),
// the factory presets a test stores with `storePreset`, the universe, preset, scene, skin, demo
// mode and asset metadata holders, the recover service and the situation repository; preferences
// in a temp folder and virtual time. `makeHolders` builds the holders once the presets are stored.
class SelectionStackFixture : public InstalledContentFixture {
protected:
    void SetUp() override
    {
        InstalledContentFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        load();
        waitForTask(m_preferences.load());
        makeRepositories();
        library::storeUniverses(*m_universeProvider);
    }

    // The providers and repositories over the registered database, as the root provider makes
    // them; made again after the database was opened anew.
    void makeRepositories()
    {
        m_universeProvider = std::make_shared<DbUniverseDataProvider>();
        m_universeRepository = std::make_shared<UniverseRepository>(m_universeProvider);
        m_presetDataProvider = std::make_shared<DbPresetDataDataprovider>();
        m_presetRepository = std::make_shared<PresetMetadataRepository>(m_presetDataProvider,
            std::make_shared<DocumentPresetDataDataProvider>(
                std::make_shared<UserPresetFileManager>(m_folder.filePath(QStringLiteral("presets")))));
        m_presetService = std::make_shared<PresetService>(
            m_presetRepository, m_presetDataProvider, std::make_shared<AliasRepository>(m_aliases));
        m_sceneRepository = std::make_shared<SceneRepository>(m_presetDataProvider);
        m_skinRepository = std::make_shared<SkinMetadataRepository>(m_aliases,
            std::make_shared<DbSkinAssetDataProvider>(db()),
            std::make_shared<AssetFileManager>(m_folder.filePath(QStringLiteral("content"))));
        // Playbacks are destroyed on virtual time too.
        m_facade = std::make_shared<AssetMetadataRepositoriesFacade>(
            std::make_shared<LocationAssetMetadataRepository>(
                std::make_shared<DbLocalAssetDataProvider>(db()), m_aliases, *m_timers),
            std::make_shared<SoundAssetMetadataRepository>(
                std::make_shared<DbSoundAssetDataProvider>(db()), m_aliases),
            std::make_shared<GlobalAssetMetadataRepository>(
                std::make_shared<DbGlobalAssetDataProvider>(db()), m_aliases),
            std::make_shared<MusicAssetMetadataRepository>(m_aliases));
    }

    void TearDown() override
    {
        m_skinBloc.reset();
        m_sceneBloc.reset();
        m_presetBloc.reset();
        m_universeBloc.reset();
        m_demoModeBloc.reset();
        m_assetMetadataBloc.reset();
        settle();
        InstalledContentFixture::TearDown();
    }

    // A factory preset of a universe as content installs it; in the installed content's universe
    // it plays the forest, elsewhere nothing.
    // The installed universe's presets hold the forest on the first button unless given `locals`.
    void storePreset(int n, const QString& universe, std::vector<SceneConfigRef> scenes = {},
        std::optional<std::vector<LocalConfig>> given = std::nullopt, std::vector<GlobalConfig> globals = {})
    {
        std::vector<LocalConfig> locals = given.value_or(std::vector<LocalConfig> {});
        if (!given && universe == installed::kUniverse) {
            locals.emplace_back(QStringLiteral("LOC-FOREST"), 0);
        }
        const PresetData data({ .id = UuidValue(library::presetId(n)),
            .defaultSituation = QStringLiteral("relaxed"),
            .defaultDisplayName = QStringLiteral("Preset %1").arg(n),
            .locals = std::move(locals),
            .globals = std::move(globals),
            .scenes = std::move(scenes),
            .tags = { QStringLiteral("category=User"), QStringLiteral("universe=") + universe,
                QStringLiteral("aliasProductionCode=PRE-") + QString::number(n) } });
        waitForTask(m_presetDataProvider->create(data.uuid().uuid(), data));
    }

    void makeHolders()
    {
        m_universeBloc = std::make_unique<UniverseBloc>(m_universeRepository);
        m_presetBloc = std::make_unique<PresetBloc>(
            m_presetRepository, m_presetService, m_sceneRepository, *m_universeBloc);
        m_sceneBloc = std::make_unique<SceneBloc>(*m_presetBloc, m_sceneRepository);
        m_skinBloc = std::make_unique<SkinBloc>(m_skinRepository);
        // No minimum load time: the holders' waits, not the loading screen, are under test.
        m_assetMetadataBloc = std::make_unique<AssetMetadataBloc>(
            m_facade, m_timers, *m_timers, m_storage, std::chrono::milliseconds(0));
        m_demoModeBloc = std::make_unique<DemoModeBloc>(std::make_shared<UnusedDownloadService>(),
            m_presetDataProvider, m_storage, std::make_shared<InvalidLinkParser>());
        settle();
    }

    // Lets the engine report what is pending and the holders go on, without moving time.
    static void settle()
    {
        for (int i = 0; i < 30; ++i) {
            KESASIM(kesasim_advance)(0);
            tests::drainEvents();
        }
    }

    // Moves virtual time on and lets everything due run.
    void elapse(std::chrono::milliseconds time)
    {
        m_timers->advance(time);
        settle();
    }

    Universe universe(const QString& tag) const
    {
        for (const Universe& stored : *m_universeRepository->universes()) {
            if (stored.tag() == tag) {
                return stored;
            }
        }
        throw std::logic_error("no such universe");
    }

    // A stored preset with its universe, as the preset library lists it.
    Preset preset(int n) const
    {
        const std::optional<PresetData> data = waitForTask(m_presetDataProvider->read(library::presetId(n)));
        if (!data) {
            throw std::logic_error("not stored");
        }
        return Preset(*data, universe(data->tags().getTagValue(SRAliasTag::universe).value_or(QString())));
    }

    tests::TestExceptionHandler m_handler;
    std::shared_ptr<tests::VirtualTimers> m_timers = std::make_shared<tests::VirtualTimers>();
    std::shared_ptr<tests::MemorySecureStore> m_secure = std::make_shared<tests::MemorySecureStore>();
    PersistentStorage m_storage { m_secure };
    QTemporaryDir m_folder;
    Preferences m_preferences { m_folder.filePath(QStringLiteral("prefs.json")) };

    std::shared_ptr<DbUniverseDataProvider> m_universeProvider;
    std::shared_ptr<UniverseRepository> m_universeRepository;
    std::shared_ptr<DbPresetDataDataprovider> m_presetDataProvider;
    std::shared_ptr<PresetMetadataRepository> m_presetRepository;
    std::shared_ptr<PresetService> m_presetService;
    std::shared_ptr<SceneRepository> m_sceneRepository;
    std::shared_ptr<SkinMetadataRepository> m_skinRepository;
    std::shared_ptr<AssetMetadataRepositoriesFacade> m_facade;
    RecoverService m_recoverService;
    SituationRepository m_situations;

    std::unique_ptr<UniverseBloc> m_universeBloc;
    std::unique_ptr<PresetBloc> m_presetBloc;
    std::unique_ptr<SceneBloc> m_sceneBloc;
    std::unique_ptr<SkinBloc> m_skinBloc;
    std::unique_ptr<AssetMetadataBloc> m_assetMetadataBloc;
    std::unique_ptr<DemoModeBloc> m_demoModeBloc;
};

} // namespace sonorell::testing
