/*
 * Sets up a soundboard with two stored presets and drives it until one is selected and its scenes
 * are loaded. SetUp writes the rows first, then builds the blocs over the repositories, and each
 * selection event is drained before later steps read the result. The soundboard body is built last
 * on those blocs, so TearDown releases it before them. A scope made here borrows some of its
 * holders and must not be used after TearDown. The lookup helpers read the repositories or the
 * loaded scene state at the time of the call.
 */
#pragma once

#include "support/immediate_selection_manager.h"
#include "support/log_capture.h"
#include "support/soundboard_fixture.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/scene/scene_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/preset/preset_service.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/services/scene_config_service.h"
#include "features/soundboard/services/scene_details_config.h"
#include "utils/instance_cache/app_scope.h"

#include <QPainter>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace sonorell::testing {

namespace scenes {

// The soundboard below the list: light and dark stripes ten pixels wide under a few coloured
// discs, so that a blur shows.
class PatternBoard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        // Each step paints a white and a black stripe. At width 50, x takes 0, 20 and 40, and the
        // last black stripe starts at 50, outside the widget, where it is clipped.
        for (int x = 0; x < width(); x += 20) {
            painter.fillRect(QRect(x, 0, 10, height()), Qt::white);
            painter.fillRect(QRect(x + 10, 0, 10, height()), Qt::black);
        }
        // Set after the stripes, so only the discs get smoothed edges.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor colours[]
            = { QColor(0xE0, 0x60, 0x40), QColor(0x40, 0x90, 0xE0), QColor(0x60, 0xC0, 0x70) };
        // Centres lie at the quarters of the width: 100, 200 and 300 for a width of 400. With a
        // radius of 70 neighbours then overlap, and the later disc lies on top. The bound must
        // match the number of colours.
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(colours[i]);
            painter.drawEllipse(QPointF(width() * (i + 1) / 4.0, height() * 0.7), 70, 70);
        }
    }
};

// listed() compares ids as plain text, so the spelling here must equal what the stored preset's
// uuid gives back.
inline const QString kTavernId = QStringLiteral("00000000-0000-1000-8000-0000000000a1");
inline const QString kHarbourId = QStringLiteral("00000000-0000-1000-8000-0000000000a2");

// Pads n with zeros to the twelve digits of the last uuid group, so 4 ends in 000000000004.
// Different numbers give different ids.
inline QString sceneId(int n)
{
    return QStringLiteral("5c000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A stored scene on a location button in a mood.
inline SceneConfigRef scene(
    int n, const QString& name, int buttonIndex, const QString& mood, QStringList globals = {})
{
    // The number n also makes the id, so it must be unique across both presets. Situation,
    // intensities and triangle position are the same for every scene, and the fixed timestamp
    // keeps the data independent of the clock.
    return std::make_shared<const SceneConfig>(UuidValue(sceneId(n)), name, n,
        Parameters({ .buttonIndex = buttonIndex,
            .situation = QStringLiteral("relaxed"),
            .mood = mood,
            .intensity = 0.5,
            .globalsProductionCodes = std::move(globals),
            .globalsIntensity = 0.3,
            .trianglePosition = { 0.5, 0.3, 0.2 } }),
        MicroDateTime::fromMicrosecondsSinceEpoch(1'736'089'620'000'000LL, true));
}

// The board's locations with scenes and tags of the category.
inline PresetData presetData(
    const QString& id, const QString& name, const QString& category, std::vector<SceneConfigRef> scenes)
{
    const Preset board = soundboard::preset();
    // Both presets share the board's locations and sounds and differ in id, name, category and
    // scenes. The universe tag is spelled as on the universe stored in SetUp, which ties the
    // preset to it.
    return PresetData({ .id = UuidValue(id),
        .defaultSituation = QStringLiteral("relaxed"),
        .defaultDisplayName = name,
        .locals = board.data().locals(),
        .sounds = board.data().sounds(),
        .scenes = std::move(scenes),
        .tags
        = { QStringLiteral("category=") + category, QStringLiteral("universe=") + installed::kUniverse } });
}

} // namespace scenes

// The soundboard body over installed content, driven by the real universe, preset and scene
// holders over the encrypted database: the user preset "Tavern" (scenes Brawl: dark on the
// battle with the rain, Rest: neutral on the forest, Omen: bright on button 5, which holds no location) and
// the factory preset "Harbour" (scene Storm), Tavern selected. The mood and intensity holders
// are made as the control panel makes them; `scope()` provides what the scene list reads.
class SceneListFixture : public SoundboardFixture {
public:
    void SetUp() override
    {
        SoundboardFixture::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it has to be checked
        // before its database is used.
        if (HasFatalFailure()) {
            return;
        }
        // Made here: the providers take the database the base registered.
        m_universeProvider = std::make_shared<DbUniverseDataProvider>();
        m_universeRepository = std::make_shared<UniverseRepository>(m_universeProvider);
        m_presetDataProvider = std::make_shared<DbPresetDataDataprovider>();
        // The metadata repository, the scene repository and the preset service share one data
        // provider, so they work on the same stored presets.
        m_presetRepository = std::make_shared<PresetMetadataRepository>(m_presetDataProvider,
            std::make_shared<DocumentPresetDataDataProvider>(
                std::make_shared<UserPresetFileManager>(m_folder.filePath(QStringLiteral("presets")))));
        m_sceneRepository = std::make_shared<SceneRepository>(m_presetDataProvider);
        m_presetService
            = std::make_shared<PresetService>(m_presetRepository, m_presetDataProvider, m_aliasRepository);
        waitForTask(m_universeProvider->create(soundboard::kUniverseId,
            Universe({ .id = UuidValue(soundboard::kUniverseId),
                .tagsAsStrings = QStringList { QStringLiteral("universe=") + installed::kUniverse },
                .defaultDisplayName = installed::kUniverse })));
        waitForTask(m_presetRepository->addPreset(
            Preset(scenes::presetData(scenes::kTavernId, QStringLiteral("Tavern"), QStringLiteral("User"),
                { scenes::scene(
                      1, QStringLiteral("Brawl"), 1, QStringLiteral("dark"), { QStringLiteral("GLB-RAIN") }),
                    scenes::scene(2, QStringLiteral("Rest"), 0, QStringLiteral("neutral")),
                    scenes::scene(3, QStringLiteral("Omen"), 5, QStringLiteral("bright")) }))));
        // Storm takes number 4 because Tavern's scenes use 1 to 3.
        const PresetData harbour
            = scenes::presetData(scenes::kHarbourId, QStringLiteral("Harbour"), QStringLiteral("Factory"),
                { scenes::scene(4, QStringLiteral("Storm"), 0, QStringLiteral("dark")) });
        // Written through the data provider rather than addPreset, so listed() finds Harbour only
        // through what the repository learns from the provider.
        waitForTask(m_presetDataProvider->create(harbour.uuid().uuid(), harbour));

        // The blocs are made once the rows exist, each before the one that takes it: universe,
        // preset, scene.
        m_universeBloc = std::make_shared<UniverseBloc>(m_universeRepository);
        m_presetBloc = std::make_shared<PresetBloc>(
            m_presetRepository, m_presetService, m_sceneRepository, *m_universeBloc);
        m_sceneBloc = std::make_shared<SceneBloc>(*m_presetBloc, m_sceneRepository);
        // Drained before universe() searches the repository, since that lookup throws when the
        // universe is not listed.
        tests::drainEvents();
        m_universeBloc->add(UniverseSelectEvent(universe()));
        tests::drainEvents();
        selectPreset(scenes::kTavernId);
        // Stops here if the Tavern scenes did not load. The body, mood and intensity are then
        // still null, which TearDown has to allow for.
        ASSERT_NE(loadedStateOf(m_sceneBloc->state()), nullptr);

        // The stored snapshot and the body's initial state name the same universe and preset, so
        // recovery data and selection agree from the start.
        RecoverSnapshot snapshot;
        snapshot.universeId = soundboard::kUniverseId;
        snapshot.presetId = scenes::kTavernId;
        waitForTask(m_recover.store(snapshot));
        SoundboardAppInputs app = appInputs();
        // Repeats the base's inputs with the preset and scene blocs replaced by the real ones. A
        // field added to the struct must be added here too, or it will not carry the base's value.
        m_body = std::make_unique<SoundboardBodyHolders>(
            SelectionManagerSelectedState(universe(), listed(scenes::kTavernId), snapshot),
            SoundboardAppInputs { .audioService = app.audioService,
                .presetBloc = *m_presetBloc,
                .sceneBloc = *m_sceneBloc,
                .selectionManager = app.selectionManager,
                .exceptionOccurred = app.exceptionOccurred,
                .recoverService = app.recoverService,
                .situations = app.situations,
                .aliasRepository = app.aliasRepository,
                .locSitMusicRepository = app.locSitMusicRepository,
                .assets = app.assets,
                .localsPlaybackFactory = app.localsPlaybackFactory,
                .configuration = app.configuration,
                .clock = app.clock,
                .scheduler = app.scheduler },
            screenInputs());
        // The starting intensity of 0.5 equals the one stored in every scene.
        m_mood = std::make_shared<MoodCubit>(*m_sceneBloc, 1);
        m_intensity = std::make_shared<IntensityCubit>(*m_sceneBloc, 0.5);
        m_config = std::make_shared<SceneDetailsConfig>(m_storage);
        // Waits for the configuration to be read from storage, so a test does not start while it
        // is still loading.
        waitForTask(m_config->loaded());
        m_selectionManager->add(SelectionManagerSelectEvent(universe(), listed(scenes::kTavernId), true));
        tests::drainEvents();
        // Drops the selection made just above, so what a test finds in the list comes from its own
        // actions.
        m_selectionManager->selects.clear();
    }

    // Takes things down in the reverse order of their use: mood and intensity are closed and the
    // body released while the scene bloc they were given still exists.
    void TearDown() override
    {
        m_config.reset();
        // Null when SetUp returned early; TearDown runs in that case as well.
        if (m_mood) {
            m_mood->close();
            m_intensity->close();
        }
        m_body.reset();
        m_sceneBloc.reset();
        m_presetBloc.reset();
        m_universeBloc.reset();
        // Lets events queued by the releases run before the base takes its own parts down.
        tests::drainEvents();
        SoundboardFixture::TearDown();
    }

    // Wraps a holder in a shared pointer with no owner: copies never delete it and do not keep it
    // alive, so the holder must outlive them.
    template <typename T> static std::shared_ptr<T> unowned(T& holder)
    {
        return std::shared_ptr<T>(std::shared_ptr<void>(), &holder);
    }

    // What the application root and the control panel provide to the scene list.
    std::shared_ptr<AppScope> scope()
    {
        // Needs a completed SetUp, because the body is dereferenced below. Entries are registered
        // under the type named in the call, often an interface, and a reader must ask for that
        // same type.
        auto scope = std::make_shared<AppScope>();
        scope->provide<UniverseBloc>(m_universeBloc);
        scope->provide<PresetBloc>(m_presetBloc);
        scope->provide<SceneBloc>(m_sceneBloc);
        scope->provide<LocalButtonCubit>(unowned(m_body->localButton()));
        scope->provide<SituationCubit>(unowned(m_body->situation()));
        scope->provide<MoodCubit>(m_mood);
        scope->provide<IntensityCubit>(m_intensity);
        scope->provide<AssetMetadataBloc>(unowned(*m_assetMetadata));
        scope->provide<GlobalSelectionBloc>(unowned(m_body->globalSelection()));
        scope->provide<VolumeControlsBloc>(unowned(m_body->volumeControls()));
        scope->provide<MusicSelectionCubit>(unowned(m_body->musicSelection()));
        scope->provide<IGlobalAssetMetadataRepository>(m_facade->globalRepository());
        scope->provide<ILocationAssetMetadataRepository>(m_facade->locationRepository());
        scope->provide<ISituationRepository>(std::static_pointer_cast<ISituationRepository>(m_situations));
        scope->provide<IAssetFileManager>(m_files);
        scope->provide<SceneDetailsConfig>(m_config);
        // Registered as the general bloc type, so the scene list does not see that it is a test
        // manager.
        scope->provide<Bloc<SelectionManagerEvents, SelectionManagerStates>>(m_selectionManager);
        scope->provide<ITimeoutScheduler>(unowned<ITimeoutScheduler>(m_timers));
        return scope;
    }

    // Finds the universe by its tag and returns a copy; throws if it is not stored.
    Universe universe() const
    {
        for (const Universe& stored : *m_universeRepository->universes()) {
            if (stored.tag() == installed::kUniverse) {
                return stored;
            }
        }
        throw std::logic_error("no such universe");
    }

    // Returns a copy of the first preset with this id. An unknown id throws, so selectPreset()
    // fails before it sends an event.
    Preset listed(const QString& id) const
    {
        for (const Preset& preset : *m_presetRepository->presets()) {
            if (preset.data().uuid().uuid() == id) {
                return preset;
            }
        }
        throw std::logic_error("not listed");
    }

    void selectPreset(const QString& id)
    {
        m_presetBloc->add(PresetSelectEvent(listed(id)));
        tests::drainEvents();
        // The scene bloc follows the preset bloc, so a second pass handles work still queued after
        // the first.
        tests::drainEvents();
    }

    // The reference belongs to the current state; call this again after a selection instead of
    // keeping it.
    const SceneLoadedState& loadedScenes() const
    {
        const SceneLoadedState* loaded = loadedStateOf(m_sceneBloc->state());
        if (!loaded) {
            throw std::logic_error("scenes not loaded");
        }
        return *loaded;
    }

    // Keeps the order of the loaded state, so a test can check sorting.
    QStringList sceneNames() const
    {
        QStringList names;
        for (const SceneConfigRef& scene : loadedScenes().scenes) {
            names << scene->name();
        }
        return names;
    }

    // Gives null for a name the selected preset lacks, such as Storm while Tavern is selected, but
    // throws when no scenes are loaded. The first match wins.
    SceneConfigRef sceneNamed(const QString& name) const
    {
        for (const SceneConfigRef& scene : loadedScenes().scenes) {
            if (scene->name() == name) {
                return scene;
            }
        }
        return nullptr;
    }

    // Declared first, so it is built before and destroyed after the other members of this class.
    tests::InitialisedLogCapture m_log;
    std::shared_ptr<DbUniverseDataProvider> m_universeProvider;
    std::shared_ptr<UniverseRepository> m_universeRepository;
    std::shared_ptr<DbPresetDataDataprovider> m_presetDataProvider;
    std::shared_ptr<PresetMetadataRepository> m_presetRepository;
    std::shared_ptr<SceneRepository> m_sceneRepository;
    std::shared_ptr<PresetService> m_presetService;
    // Built with the fixture, before SetUp; this works because the base's folder member is already
    // constructed by then.
    std::shared_ptr<IAssetFileManager> m_files
        = std::make_shared<AssetFileManager>(m_folder.filePath(QStringLiteral("content")));
    std::shared_ptr<UniverseBloc> m_universeBloc;
    std::shared_ptr<PresetBloc> m_presetBloc;
    std::shared_ptr<SceneBloc> m_sceneBloc;
    std::shared_ptr<MoodCubit> m_mood;
    std::shared_ptr<IntensityCubit> m_intensity;
    std::shared_ptr<SceneDetailsConfig> m_config;
    std::shared_ptr<tests::ImmediateSelectionManager> m_selectionManager
        = std::make_shared<tests::ImmediateSelectionManager>();
};

} // namespace sonorell::testing
