/*
 * Builds the surroundings in which sector buttons and catalogue screens are tested. SetUp() makes
 * the universe, preset and edit-mode holders, each over the one before, and makeBody() mounts the
 * body and gathers its holders in a scope from which m_context is read. The wheel builders create
 * their buttons from that context, and showWheel() puts them into a host widget that the mouse
 * helpers and topRoute() work on. A test therefore calls makeBody() before a wheel builder, and a
 * wheel builder before button(), press() or tap(). The scope owns only part of what it offers, so
 * TearDown() drops the widgets, context and scope before it closes the holders.
 */
#pragma once

#include "features/soundboard/blocs/edit_mode_doubles.h"
#include "support/added_events.h"
#include "support/immediate_selection_manager.h"
#include "support/palette_reset.h"
#include "support/soundboard_fixture.h"
#include "support/usage_recorder.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/skin/skin_state.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/constants/app_switches.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/scene/scene_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/preset/preset_service.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/view/sector_button_context.h"
#include "features/soundboard/view/sector_button_factories.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_situation_button.h"
#include "features/soundboard/view/soundboard_sound_button.h"
#include "utils/instance_cache/app_scope.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace sonorell::testing {

// Uses the aliasing constructor with an empty owner: the pointer is usable but counts no
// references and deletes nothing. The holder must outlive every copy, and a weak_ptr made from one
// is expired from the start.
template <typename T> std::shared_ptr<T> unownedHolder(T& holder)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &holder);
}

// The soundboard body on the stand-in with the real edit-mode holder (over the real preset
// holder and the selection manager's stand-in), the universe holder with "Sea" selected, and the
// body's scope as the soundboard offers it to the control panel. Every added event is recorded,
// and so is every usage event.
class SectorButtonFixture : public SoundboardFixture {
protected:
    static constexpr int kSide = 480;

    void SetUp() override
    {
        SoundboardFixture::SetUp();
        // A fatal failure in the base SetUp() leaves only that function, so it has to be checked
        // here. The holders then stay null, which TearDown() allows for.
        if (HasFatalFailure()) {
            return;
        }
        m_usage = std::make_shared<RecordingApplication>();
        UsageTracker::instance().registerApplication(m_usage);
        // Installed before the universe, preset and edit-mode holders exist, so the events of the
        // setup itself are recorded as well.
        BlocBase::setObserver(m_added);
        m_universeProvider = std::make_shared<DbUniverseDataProvider>();
        // The tag "Sea" gives the id "u-sea", the stored tag "universe=Sea" and the display name
        // "Sea". Both are stored before the universe holder is made.
        for (const QString& tag : { QStringLiteral("Sea"), QStringLiteral("Land") }) {
            waitForTask(m_universeProvider->create(QStringLiteral("u-") + tag.toLower(),
                Universe({ .id = UuidValue(QStringLiteral("u-") + tag.toLower()),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
                    .defaultDisplayName = tag })));
        }
        auto universes = std::make_shared<UniverseRepository>(m_universeProvider);
        m_universe = std::make_shared<UniverseBloc>(universes);
        tests::drainEvents();
        // One provider serves the preset repository, the scenes and the preset service, so all
        // three work on the same data.
        auto presetData = std::make_shared<DbPresetDataDataprovider>();
        auto presets = std::make_shared<PresetMetadataRepository>(presetData,
            std::make_shared<DocumentPresetDataDataProvider>(
                std::make_shared<UserPresetFileManager>(m_folder.filePath(QStringLiteral("presets")))));
        auto scenes = std::make_shared<SceneRepository>(presetData);
        m_presetBloc = std::make_unique<PresetBloc>(presets,
            std::make_shared<PresetService>(presets, presetData, m_aliasRepository), scenes, *m_universe);
        // Built last, over the preset holder, which was itself built over the universe holder.
        // TearDown() closes them in the opposite order.
        m_editModeBloc = std::make_shared<EditModeBloc>(
            m_aliasRepository, m_selectionStandIn, *m_presetBloc, m_dialogs, scenes, m_timers);
        // Selects the preset and delivers that event before the universe is chosen.
        m_selectionStandIn.add(SelectionManagerSelectEvent(m_preset.universe(), m_preset, false));
        tests::drainEvents();
        selectUniverse(QStringLiteral("Sea"));
    }

    void TearDown() override
    {
        // The wheel is owned by m_wheel but is also a Qt child of the host. Deleted first, it
        // leaves its parent; the other way round the host would delete it and m_wheel would delete
        // it again.
        m_wheel.reset();
        m_layerHost.reset();
        m_context.reset();
        m_scope.reset();
        tests::drainEvents();
        // One check covers all three holders, because the edit-mode holder is the last to be made:
        // if it exists, the others do too.
        if (m_editModeBloc) {
            m_editModeBloc->close();
            m_presetBloc->close();
            m_universe->close();
        }
        // The observer, the palette switch and the palettes are shared beyond this fixture, so
        // they are put back or the next test would inherit them.
        BlocBase::setObserver(nullptr);
        appSwitches().useOldColorPalette = false;
        tests::resetPalettes();
        SoundboardFixture::TearDown();
    }

    // Looks the universe up in the store by its exact tag and drains the events, so the selection
    // has been delivered on return. An unknown tag fails the test but leaves only this helper.
    void selectUniverse(const QString& tag)
    {
        auto universes = std::make_shared<UniverseRepository>(m_universeProvider);
        for (const Universe& stored : *waitForTask(universes->loadAll())) {
            if (stored.tag() == tag) {
                m_universe->add(UniverseSelectEvent(stored));
                tests::drainEvents();
                return;
            }
        }
        FAIL() << "no universe " << tag.toStdString();
    }

    // Mounts the body and offers its holders as the soundboard does.
    void makeBody(RecoverSnapshot snapshot = {})
    {
        // Comes first, since the holders offered below belong to the mounted body. Those are
        // passed as unowned pointers, while the edit-mode and universe holders are shared with the
        // scope.
        SoundboardBodyHolders& body = mountBody(std::move(snapshot));
        auto scope = std::make_shared<AppScope>();
        scope->provide(std::make_shared<SoundboardAppInputs>(appInputs()));
        scope->provide(m_editModeBloc);
        scope->provide(unownedHolder(m_soundPlaybackSelection));
        scope->provide(unownedHolder(m_currentPlayingSoundList));
        scope->provide(m_universe);
        // The type is named so that the files are registered under the interface; deduction would
        // use the declared type of m_assets.
        scope->provide<IAssetFileManager>(m_assets);
        scope->provide(unownedHolder(body.localSelection()));
        scope->provide(unownedHolder(body.situation()));
        scope->provide(unownedHolder(body.situationButton()));
        scope->provide(unownedHolder(body.localButton()));
        scope->provide(unownedHolder(body.musicSelection()));
        scope->provide(unownedHolder(body.soundSelection()));
        scope->provide(unownedHolder(body.volumeControls()));
        scope->provide(unownedHolder(body.includeOtherUniverses()));
        scope->provide(unownedHolder(body.playbackControls()));
        m_scope = scope;
        // Read from the scope only once everything has been provided.
        m_context = SectorButtonContext::fromScope(scope);
    }

    // The locations page's wheel: the eight location buttons, the three situations, the music list.
    SoundboardControlWheelView& locationsWheel()
    {
        const LocalButtonFactory locations(m_context);
        const SituationButtonFactory situations(m_context);
        const auto key = [](const char* kind, int i) {
            return QStringLiteral("%1_%2_key").arg(QLatin1String(kind)).arg(i);
        };
        // Locations are numbered clockwise from the top in steps of 45 degrees: even ones on the
        // outer slots (0 north, 2 east), odd ones on the inner slots (1 north-east, 3 south-east).
        // The key of location 3 is "location_3_key".
        WheelSlots slots { .outerNorth = locations.createButton(0, key("location", 0)),
            .outerEast = locations.createButton(2, key("location", 2)),
            .outerSouth = locations.createButton(4, key("location", 4)),
            .outerWest = locations.createButton(6, key("location", 6)),
            .innerNorthWest = locations.createButton(7, key("location", 7)),
            .innerNorthEast = locations.createButton(1, key("location", 1)),
            .innerSouthEast = locations.createButton(3, key("location", 3)),
            .innerSouthWest = locations.createButton(5, key("location", 5)),
            .centerNorth = situations.createButton(0, key("situation", 0)),
            .centerWest = situations.createButton(1, key("situation", 1)),
            .centerSouth = situations.createButton(2, key("situation", 2)),
            .centerButton = locations.createCenterButton() };
        return showWheel(slots);
    }

    // The sounds page's wheel: twelve sound buttons and the sound list.
    SoundboardControlWheelView& soundsWheel()
    {
        const SoundButtonFactory sounds(m_context);
        const auto key = [](int i) { return QStringLiteral("sound_%1_key").arg(i); };
        // Sounds 0 to 3 take the centre clockwise from north. Sounds 4 to 11 go round the ring the
        // same way, so north is 4, north-east 5, east 6 and north-west 11.
        WheelSlots slots { .outerNorth = sounds.createButton(4, key(4)),
            .outerEast = sounds.createButton(6, key(6)),
            .outerSouth = sounds.createButton(8, key(8)),
            .outerWest = sounds.createButton(10, key(10)),
            .innerNorthWest = sounds.createButton(11, key(11)),
            .innerNorthEast = sounds.createButton(5, key(5)),
            .innerSouthEast = sounds.createButton(7, key(7)),
            .innerSouthWest = sounds.createButton(9, key(9)),
            .centerSoundNorth = sounds.createButton(0, key(0)),
            .centerSoundEast = sounds.createButton(1, key(1)),
            .centerSoundSouth = sounds.createButton(2, key(2)),
            .centerSoundWest = sounds.createButton(3, key(3)),
            .centerButton = sounds.createCenterButton() };
        return showWheel(slots);
    }

    SoundboardControlWheelView& showWheel(WheelSlots slots)
    {
        // An earlier wheel has to go before its host is replaced, for the same reason of double
        // ownership as in TearDown(). References returned by an earlier call are dangling from
        // here on.
        m_wheel.reset();
        m_layerHost = std::make_unique<QWidget>();
        // The host is 480 by 780: the wheel fills the top square and 300 remain free below it.
        m_layerHost->resize(kSide, kSide + 300);
        m_wheel.reset(new SoundboardControlWheelView(slots, *m_editModeBloc, m_skin, m_layerHost.get()));
        m_wheel->setGeometry(0, 0, kSide, kSide);
        m_layerHost->show();
        tests::drainEvents();
        return *m_wheel;
    }

    // Finds a button by its object name, which is the key given at creation. The result is null if
    // the key is unknown or the button has another type.
    template <typename Button> Button* button(const QString& key) const
    {
        return m_wheel->findChild<Button*>(key);
    }

    // The point at a label angle (0 at 12 o'clock, clockwise) and a fraction of the wheel's radius.
    static QPoint at(double labelAngle, double fraction)
    {
        // The y axis points down, so the cosine is subtracted. Half the radius is r = 120: angle 0
        // gives (240, 120), and a quarter turn gives (360, 240).
        const double r = fraction * kSide / 2;
        return QPointF(kSide / 2 + r * std::sin(labelAngle), kSide / 2 - r * std::cos(labelAngle)).toPoint();
    }

    // Sends the event to the wheel itself, whatever child lies under the point. Events are not
    // drained, so a test can look at the state between press and release.
    void press(QPoint point) { QTest::mousePress(m_wheel.get(), Qt::LeftButton, {}, point); }
    void release(QPoint point) { QTest::mouseRelease(m_wheel.get(), Qt::LeftButton, {}, point); }
    void tap(QPoint point)
    {
        press(point);
        release(point);
        tests::drainEvents();
    }

    // Needs only the holders of SetUp(), not a body. The assertion leaves just this helper, so a
    // caller would run on after a failure.
    void enterEditMode()
    {
        m_editModeBloc->add(EditModeSet());
        tests::drainEvents();
        ASSERT_TRUE(m_editModeBloc->state().isEditMode);
    }

    // Needs a wheel on show, because the layer is looked up from the host that showWheel() makes.
    ModalRoute* topRoute() const { return ModalLayer::of(m_layerHost.get())->topRoute(); }

    std::shared_ptr<tests::AddedEvents> m_added = std::make_shared<tests::AddedEvents>();
    std::shared_ptr<RecordingApplication> m_usage;
    std::shared_ptr<DbUniverseDataProvider> m_universeProvider;
    std::shared_ptr<UniverseBloc> m_universe;
    std::unique_ptr<PresetBloc> m_presetBloc;
    // Members are destroyed in reverse order, so the selection manager and the dialogs declared
    // here outlast m_editModeBloc, which was built over them.
    tests::ImmediateSelectionManager m_selectionStandIn;
    tests::ScriptedDialogs m_dialogs;
    std::shared_ptr<EditModeBloc> m_editModeBloc;
    soundboard::StateSource<SkinStates> m_skin { "SkinBloc", SkinInitialState() };
    std::shared_ptr<AppScope> m_scope;
    std::shared_ptr<const SectorButtonContext> m_context;
    std::unique_ptr<QWidget> m_layerHost;
    // Declared after the host and so destroyed before it, which keeps the order of TearDown() even
    // without that call.
    std::unique_ptr<SoundboardControlWheelView> m_wheel;
};

} // namespace sonorell::testing
