#pragma once

#include "core/startup/miscellaneous_startup.h"
#include "support/engine_time.h"
#include "support/installed_content_fixture.h"
#include "support/memory_secure_store.h"
#include "support/virtual_timers.h"

#include "common/blocs/asset_metadata/asset_metadata_bloc.h"
#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/blocs/exception_occurred_cubit.h"
#include "common/blocs/preset/preset_state.h"
#include "common/blocs/scene/scene_state.h"
#include "common/blocs/selection_manager/selection_manager_state.h"
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/asset_metadata/asset_metadata_repositories_facade.h"
#include "common/repositories/asset_metadata/global_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/location_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/services/audio_service/audio_service.h"
#include "common/services/audio_service/default_audio_handler.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/services/recover/recover_service.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "platform/i_wake_lock.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

namespace sonorell::testing {

namespace soundboard {

inline const QString kPresetId = QStringLiteral("00000000-0000-4000-8000-0000000000b1");
inline const QString kUniverseId = QStringLiteral("u-sea");

// The board's preset: the forest on buttons 0 and 2 (two entries of one alias), the battle on
// 1 with a label of its own, the sword and the rain as sounds, both globals of the universe; its
// sounds page is named as a stored preset names it.
inline Preset preset()
{
    return Preset(PresetData({ .id = UuidValue(kPresetId),
        .soundPanelName = QStringLiteral("Sounds"),
        .defaultDisplayName = QStringLiteral("Board"),
        .locals = { LocalConfig(QStringLiteral("LOC-FOREST"), 0, QStringLiteral("Forest")),
            LocalConfig(QStringLiteral("LOC-BATTLE"), 1, QStringLiteral("Battle")),
            LocalConfig(QStringLiteral("LOC-FOREST"), 2) },
        .sounds = { SoundConfig(QStringLiteral("SND-SWORD"), 0), SoundConfig(QStringLiteral("SND-RAIN"), 1) },
        .tags = { QStringLiteral("universe=") + installed::kUniverse } }));
}

// The installed music for every location and situation.
inline void storeMusicMap(DbLocSitMusicDataProvider& rows)
{
    std::vector<LocSitMusicMap> map;
    for (const QString& location : { QStringLiteral("LOC-FOREST"), QStringLiteral("LOC-BATTLE") }) {
        for (const QString& situation :
            { QStringLiteral("relaxed"), QStringLiteral("mystical"), QStringLiteral("combat") }) {
            map.emplace_back(location, situation, QStringLiteral("MUS-VICTORY"), 1.0);
        }
    }
    waitForTask(rows.bulkCreate(map));
}

// Publishes the states of an application-wide holder the body only reads.
template <typename State> class StateSource : public StateHolder<State> {
public:
    StateSource(const char* typeName, State initial)
        : StateHolder<State>(typeName, std::move(initial))
    {
    }
    void emitState(State state) { this->publish(std::move(state)); }
};

// Keeps nothing awake: the wake lock is not what these tests look at.
class NoWakeLock : public IWakeLock {
public:
    QCoro::Task<void> enable() override { co_return; }
};

} // namespace soundboard

// The soundboard body over installed content: the encrypted database with the aliases, the stand-in
// started by the integration service with the preset's content loaded by the asset metadata holder,
// preferences in a temp folder, the media holder on the test's session bus, virtual time moved with
// the stand-in's clock, and the screen's holders. The preset, scene and selection-manager states
// come from sources the test drives.
class SoundboardFixture : public InstalledContentFixture {
public:
    void SetUp() override
    {
        InstalledContentFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        AudioService::resetForTesting();
        DefaultAudioHandler::resetForTesting();
        // The logo of the loading and title displays, as the start-up loads it.
        MiscellaneousStartup::loadLauncherIcon();
        waitForTask(m_preferences.load());
        load();
        const auto database = db();
        auto rows = std::make_shared<DbLocSitMusicDataProvider>(database);
        soundboard::storeMusicMap(*rows);
        m_aliasRepository = std::make_shared<AliasRepository>(m_aliases);
        m_locSitMusic = std::make_shared<LocSitMusicRepository>(rows);
        m_facade = std::make_shared<AssetMetadataRepositoriesFacade>(
            std::make_shared<LocationAssetMetadataRepository>(
                std::make_shared<DbLocalAssetDataProvider>(database), m_aliases, m_timers),
            std::make_shared<SoundAssetMetadataRepository>(
                std::make_shared<DbSoundAssetDataProvider>(database), m_aliases),
            std::make_shared<GlobalAssetMetadataRepository>(
                std::make_shared<DbGlobalAssetDataProvider>(database), m_aliases),
            std::make_shared<MusicAssetMetadataRepository>(m_aliases));
        m_assetMetadata = std::make_unique<AssetMetadataBloc>(
            m_facade, m_clock, m_timers, m_storage, std::chrono::milliseconds(0));
        m_assetMetadata->add(AssetMetadataLoadEvent(m_preset));
        for (int i = 0; i < 10 && !std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadata->state());
             ++i) {
            advanceEngineAndTimers(m_timers, std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(std::holds_alternative<AssetMetadataLoadedState>(m_assetMetadata->state()));
        m_localsFactory = std::make_shared<LocalsPlaybackFactory>(stack(QStringLiteral("locals")));
        m_audioService = std::make_unique<AudioServiceBloc>(std::make_shared<soundboard::NoWakeLock>());
        m_audioService->add(AudioServiceInit());
        // The media session registers on the bus, which answers from outside the event loop's turn.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::holds_alternative<AudioServicePausedState>(m_audioService->state()); },
            5000));
        m_presets.emitState(
            PresetSelectedState(m_preset.universe(), std::make_shared<const PresetList>(), m_preset));
        tests::drainEvents();
    }

    void TearDown() override
    {
        m_body.reset();
        m_audioService.reset();
        m_assetMetadata.reset();
        AudioService::resetForTesting();
        DefaultAudioHandler::resetForTesting();
        InstalledContentFixture::TearDown();
    }

    SoundboardAppInputs appInputs()
    {
        return { .audioService = *m_audioService,
            .presetBloc = m_presets,
            .sceneBloc = m_scenes,
            .selectionManager = m_selection,
            .exceptionOccurred = m_exceptionOccurred,
            .recoverService = m_recover,
            .situations = m_situations,
            .aliasRepository = m_aliasRepository,
            .locSitMusicRepository = m_locSitMusic,
            .assets = m_facade,
            .localsPlaybackFactory = m_localsFactory,
            .configuration = nullptr,
            .clock = m_bodyClock,
            .scheduler = *m_bodyScheduler };
    }

    SoundboardScreenInputs screenInputs()
    {
        return { .editMode = m_editMode,
            .soundPlaybackSelection = m_soundPlaybackSelection,
            .currentPlayingSoundList = m_currentPlayingSoundList,
            .musicInfoDisplay = m_musicInfoDisplay };
    }

    // The body for the preset and `snapshot`, as the screen mounts it once the selection is made.
    SoundboardBodyHolders& mountBody(RecoverSnapshot snapshot = {})
    {
        snapshot.universeId = soundboard::kUniverseId;
        snapshot.presetId = soundboard::kPresetId;
        waitForTask(m_recover.store(snapshot));
        const SelectionManagerSelectedState selected(m_preset.universe(), m_preset, snapshot);
        m_body = std::make_unique<SoundboardBodyHolders>(selected, appInputs(), screenInputs());
        tests::drainEvents();
        return *m_body;
    }

    RecoverSnapshot storedSnapshot() { return waitForTask(m_recover.snapshot()); }

    void advance(std::chrono::milliseconds elapsed) { advanceEngineAndTimers(m_timers, elapsed); }

    QTemporaryDir m_folder;
    Preferences m_preferences { m_folder.filePath(QStringLiteral("prefs.json")) };
    std::shared_ptr<tests::MemorySecureStore> m_secure = std::make_shared<tests::MemorySecureStore>();
    PersistentStorage m_storage { m_secure };
    tests::VirtualTimers m_timers;
    std::shared_ptr<const IClock> m_clock { std::shared_ptr<void>(), &m_timers };
    // What the body runs on; a board on real time sets the program's own clock and timers.
    std::shared_ptr<const IClock> m_bodyClock = m_clock;
    ITimeoutScheduler* m_bodyScheduler = &m_timers;
    Preset m_preset = soundboard::preset();
    RecoverService m_recover;
    std::shared_ptr<SituationRepository> m_situations = std::make_shared<SituationRepository>();
    SRExceptionOccurredCubit m_exceptionOccurred;
    soundboard::StateSource<PresetStates> m_presets { "PresetBloc", PresetInitialState() };
    soundboard::StateSource<SceneStates> m_scenes { "SceneBloc", SceneInitialState() };
    soundboard::StateSource<SelectionManagerStates> m_selection { "SelectionManagerBloc",
        SelectionManagerInitialState() };
    soundboard::StateSource<EditModeState> m_editMode { "EditModeBloc", EditModeState() };
    SoundPlaybackSelectionCubit m_soundPlaybackSelection;
    CurrentPlayingSoundListCubit m_currentPlayingSoundList;
    MusicInfoDisplayBloc m_musicInfoDisplay;
    std::shared_ptr<AliasRepository> m_aliasRepository;
    std::shared_ptr<LocSitMusicRepository> m_locSitMusic;
    std::shared_ptr<AssetMetadataRepositoriesFacade> m_facade;
    std::unique_ptr<AssetMetadataBloc> m_assetMetadata;
    std::shared_ptr<LocalsPlaybackFactory> m_localsFactory;
    std::unique_ptr<AudioServiceBloc> m_audioService;
    std::unique_ptr<SoundboardBodyHolders> m_body;
};

} // namespace sonorell::testing
