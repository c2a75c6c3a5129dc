// The soundboard body's holders and their wiring on installed content and the engine stand-in.
#include "support/added_events.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "support/soundboard_fixture.h"
#include "support/qt_printers.h"
#include "support/usage_recorder.h"

#include "common/entities/local.h"
#include "common/entities/music.h"
#include "common/models/alias/music_alias.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using namespace std::chrono_literals;

// Keeps three traces of what the body causes: events added to blocs, usage reports and media
// items. A test mounts the body, calls reset() to drop the traces of start-up, drives one holder
// and compares the traces, so that each expectation covers a single step.
class SoundboardBodyHoldersTest : public SoundboardFixture {
public:
    void SetUp() override
    {
        SoundboardFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        UsageTracker::instance().registerApplication(m_usage);
        // Each media item becomes "id|album", for example "0:relaxed|Relaxed". An empty item
        // leaves no entry, so m_items does not show when the item was cleared.
        m_mediaItems
            = m_audioService->handler()->mediaItem().listen([this](const std::optional<MediaItem>& item) {
                  if (item) {
                      m_items << item->id + QLatin1Char('|') + item->album;
                  }
              });
        // Installed after the base SetUp and before a test mounts its body, so the events of the
        // body's own start are recorded too.
        BlocBase::setObserver(m_added);
    }
    void TearDown() override
    {
        // The observer is static state of BlocBase and would stay in place for the next test; it
        // goes before the base TearDown.
        BlocBase::setObserver(nullptr);
        SoundboardFixture::TearDown();
    }

    // Forgets what was sent so far.
    void reset()
    {
        // Draining comes first: an event still queued would otherwise land in the emptied lists
        // and be taken for a result of the next step.
        tests::drainEvents();
        m_added->events.clear();
        m_usage->record.clear();
        m_items.clear();
    }

    // On the installed board button 0 holds a forest, button 1 the battle and button 2 another
    // forest location of the same alias as button 0.
    std::shared_ptr<Local> local(int buttonIndex) const
    {
        return m_facade->locationRepository()->localAtButtonLocation(buttonIndex);
    }

    // The events sent by the body to `holders` only.
    QStringList sentTo(const QStringList& holders) const
    {
        // An entry reads "holder:event", and the part before the first colon is matched as a whole
        // name. The order of the trace is kept across holders, so the result also shows which
        // holder was told first.
        QStringList result;
        for (const QString& event : m_added->events) {
            if (holders.contains(event.section(QLatin1Char(':'), 0, 0))) {
                result << event;
            }
        }
        return result;
    }

    std::shared_ptr<tests::AddedEvents> m_added = std::make_shared<tests::AddedEvents>();
    std::shared_ptr<RecordingApplication> m_usage = std::make_shared<RecordingApplication>();
    QStringList m_items;
    // Declared after m_items and so destroyed before it, since the listener appends to that list.
    BlocBase::Subscription m_mediaItems;
};

// The first fields are what the snapshot holds, the later ones what the body must make of it. A
// localButton of -1 stands for no location; situationId differs from situation when the stored id
// is unknown.
struct StartCase {
    const char* name;
    int location;
    const char* situation;
    const char* mediaItem;
    int localButton;
    const char* situationId;
};

class SoundboardBodyStartTest : public SoundboardBodyHoldersTest,
                                public ::testing::WithParamInterface<StartCase> { };

TEST_P(SoundboardBodyStartTest, StartsFromTheSnapshotAndSendsTheFirstMediaItem)
{
    // Intensity and mood are the same in each case, so a case with an empty slot proves that they
    // are restored without a location as well.
    RecoverSnapshot snapshot;
    snapshot.location = GetParam().location;
    snapshot.situation = QString::fromUtf8(GetParam().situation);
    snapshot.intensity = 0.8;
    snapshot.mood = 2;
    SoundboardBodyHolders& body = mountBody(snapshot);

    // value(0) gives an empty string when no item came, so a missing item fails the comparison
    // instead of reading past the end of the list.
    EXPECT_EQ(m_items.value(0), QString::fromUtf8(GetParam().mediaItem));
    EXPECT_EQ(body.localButton().state(), GetParam().localButton);
    EXPECT_EQ(body.situation().state()->id(), QString::fromUtf8(GetParam().situationId));
    const LocalSelectionStates& state = body.localSelection().state();
    // The empty state is expected exactly when the case has no button, so one line checks both
    // directions.
    EXPECT_EQ(std::holds_alternative<LocalSelectionEmptyState>(state), GetParam().localButton < 0);
    EXPECT_FALSE(localSelectionBase(state).isPlaying);
    // The snapshot's values, where a fixed 0.5 and 1 would lose the stored play state.
    EXPECT_DOUBLE_EQ(localSelectionBase(state).intensity, 0.8);
    EXPECT_EQ(localSelectionBase(state).mood, 2);
    // Building the body sends nothing but the media item.
    EXPECT_EQ(sentTo({ QStringLiteral("LocalSelectionBloc"), QStringLiteral("VolumeControlsBloc"),
                  QStringLiteral("GlobalSelectionBloc"), QStringLiteral("MusicInfoDisplayBloc") }),
        QStringList());
}

// Slot 5 holds no location, so the button is -1 and the media item falls back to id 0 with the
// situation alone. The unknown situation "storm" is replaced by "relaxed", while its location 0 is
// still taken over.
INSTANTIATE_TEST_SUITE_P(Snapshots, SoundboardBodyStartTest,
    ::testing::Values(
        StartCase { "Location", 1, "combat", "LOC-BATTLE:combat|Name LOC-BATTLE - Action", 1, "combat" },
        StartCase { "EmptySlot", 5, "relaxed", "0:relaxed|Relaxed", -1, "relaxed" },
        StartCase {
            "UnknownSituation", 0, "storm", "LOC-FOREST:relaxed|Name LOC-FOREST - Relaxed", 0, "relaxed" }),
    [](const auto& info) { return std::string(info.param.name); });

// Walks one body through several location changes in a row. Each step builds on the state left by
// the one before, so the steps cannot be reordered; reset() between them clears the traces but
// leaves the holders as they are.
TEST_F(SoundboardBodyHoldersTest, LocationChangesAreStoredReportedAndShown)
{
    SoundboardBodyHolders& body = mountBody();
    reset();

    body.localSelection().add(LocalSelectionDecisivelySelected(local(1)));
    tests::drainEvents();
    EXPECT_EQ(storedSnapshot().location, 1);
    EXPECT_EQ(body.localButton().state(), 1);
    // Two reports for one change: the location by its name, then the pair of location and
    // situation with the slot's label "Battle".
    EXPECT_EQ(m_usage->record,
        QStringList({ "LocationSelected|Name LOC-BATTLE (APC: LOC-BATTLE)",
            "LocSitSelected|Battle (APC: LOC-BATTLE) - relaxed" }));
    // The title now uses the slot's label and the capitalised situation id, unlike the start,
    // where the location's name and "Action" or "Relaxed" were shown.
    EXPECT_EQ(m_items, QStringList { "LOC-BATTLE:relaxed|Battle - Relaxed" });

    // The forest of button 2 is another location than that of button 0, though of the same alias;
    // its slot has no label of its own.
    reset();
    body.localSelection().add(LocalSelectionDecisivelySelected(local(2)));
    tests::drainEvents();
    EXPECT_EQ(storedSnapshot().location, 2);
    // A slot without a label is reported as the text "null". The first entry, the location's own
    // report, is left out of this check.
    EXPECT_EQ(m_usage->record.value(1), QStringLiteral("LocSitSelected|null (APC: LOC-FOREST) - relaxed"));
    // Without a label the media item takes the same form as for an empty slot, although a location
    // is selected.
    EXPECT_EQ(m_items, QStringList { "0:relaxed|Relaxed" });

    // Starting playback keeps the location: nothing to report.
    reset();
    // Playback has to be on before the long press below, which is expected to lead to the
    // indecisive state.
    body.localSelection().add(LocalSelectionPlaybackStatePlayed());
    advance(500ms);
    EXPECT_EQ(m_usage->record, QStringList());

    // While playing, a long press blends towards the battle: reported with the current location,
    // not stored.
    reset();
    body.localSelection().add(LocalSelectionIndecisivelySelected(local(1)));
    advance(500ms);
    // Asserted because the following checks would also hold if the long press had been ignored:
    // button and stored location stay at 2 in that case too.
    ASSERT_TRUE(std::holds_alternative<LocalSelectionIndecisiveState>(body.localSelection().state()));
    EXPECT_EQ(storedSnapshot().location, 2);
    EXPECT_EQ(body.localButton().state(), 2);
    EXPECT_EQ(m_usage->record.value(1), QStringLiteral("LocSitSelected|null (APC: LOC-FOREST) - relaxed"));
    EXPECT_EQ(sentTo({ QStringLiteral("PlaybackControlsBloc") }),
        QStringList { "PlaybackControlsBloc:PlaybackControlsLocalChanged" });

    // Other changes of the same pair send nothing.
    reset();
    // Both events change the selection's state, which remains indecisive with the same pair of
    // locations. The listeners must therefore compare the locations and not react to each new
    // state.
    body.localSelection().add(LocalSelectionIntensityChanged(0.7));
    body.localSelection().add(LocalSelectionMoodChanged(0));
    advance(500ms);
    ASSERT_TRUE(std::holds_alternative<LocalSelectionIndecisiveState>(body.localSelection().state()));
    EXPECT_EQ(m_usage->record, QStringList());
    EXPECT_EQ(sentTo({ QStringLiteral("PlaybackControlsBloc") }), QStringList());
    EXPECT_EQ(m_items, QStringList());
}

// Follows one situation change through the holders, then a music selection for that situation,
// which takes over the media item's title.
TEST_F(SoundboardBodyHoldersTest, ASituationChangeReachesTheLocationsAndTheMediaItem)
{
    SoundboardBodyHolders& body = mountBody();
    reset();

    body.situation().setSituation(m_situations->situationWithId(QStringLiteral("combat")));
    tests::drainEvents();
    // The stored snapshot, the selection's state and the event sent to it are checked separately,
    // since each is reached by its own route from the situation.
    EXPECT_EQ(storedSnapshot().situation, QStringLiteral("combat"));
    EXPECT_EQ(sentTo({ QStringLiteral("LocalSelectionBloc") }),
        QStringList { "LocalSelectionBloc:LocalSelectionSituationChanged" });
    EXPECT_EQ(localSelectionBase(body.localSelection().state()).situation.id(), QStringLiteral("combat"));
    // The whole list is compared: the location itself is unchanged, so the report of the location
    // is absent and the pair alone is reported with the new situation.
    EXPECT_EQ(m_usage->record, QStringList { "LocSitSelected|Forest (APC: LOC-FOREST) - combat" });
    // The capitalised id here; the music listener below shows the label.
    EXPECT_EQ(m_items, QStringList { "LOC-FOREST:combat|Forest - Combat" });

    reset();
    // Built by hand from an alias and an asset with one layer, so the selection can be set without
    // playback choosing a piece.
    const auto music
        = std::make_shared<Music>(MusicAlias::fromAlias(Alias(aliasModel(QStringLiteral("MUS-VICTORY")),
            std::make_shared<const MusicAsset>(fields(installed::kMusicId, QStringLiteral("music")),
                UuidValue(kVictory.toString(QUuid::WithoutBraces)), std::nullopt, layers(1)))));
    // Set before the new music so that the check further down can see the flag fall back to false:
    // a favourite belongs to the music that was playing.
    body.favorite().setFavorite(true);
    // The selection holds music for "combat" alone. That is enough because the body looks up the
    // current situation, which the first half of the test set to combat.
    body.musicSelection().setMusicSelection(MusicSelection::empty().withMusicForSituation(
        music, *m_situations->situationWithId(QStringLiteral("combat"))));
    tests::drainEvents();
    EXPECT_EQ(sentTo({ QStringLiteral("MusicInfoDisplayBloc") }),
        QStringList { "MusicInfoDisplayBloc:MusicInfoDisplayChanged" });
    // Once music is known the item's id is built from the installed forest id instead of the
    // alias, and the title from the location's name and "Action".
    EXPECT_EQ(
        m_items, QStringList { installed::kForestId + QStringLiteral(":combat|Name LOC-FOREST - Action") });
    EXPECT_FALSE(body.favorite().state());

    // A selection without music for the situation stops the title.
    reset();
    // The situation is still combat, for which the empty selection has no entry.
    body.musicSelection().setMusicSelection(MusicSelection::empty());
    tests::drainEvents();
    EXPECT_EQ(sentTo({ QStringLiteral("MusicInfoDisplayBloc") }),
        QStringList { "MusicInfoDisplayBloc:MusicInfoDisplayStopped" });
}

TEST_F(SoundboardBodyHoldersTest, GlobalsTellTheVolumeControlsWhetherTheyPlay)
{
    SoundboardBodyHolders& body = mountBody();
    reset();
    // Calling first() on an empty list is undefined, so the test has to stop here when no globals
    // are installed.
    ASSERT_FALSE(m_facade->globalRepository()->globals().isEmpty());
    body.globalSelection().add(
        GlobalSelectionGlobalSelected(m_facade->globalRepository()->globals().first()));
    tests::drainEvents();
    EXPECT_EQ(sentTo({ QStringLiteral("VolumeControlsBloc") }),
        QStringList { "VolumeControlsBloc:VolumeControlsGlobalsPlayingChanged" });
}

// A scene's mixer position has three values in the order music, locations, globals. They must
// arrive in the volume holder's state and in the stored snapshot.
TEST_F(SoundboardBodyHoldersTest, AScenesMixerVolumesReachTheSnapshot)
{
    SoundboardBodyHolders& body = mountBody();
    reset();
    const auto scene = [](std::vector<double> position) {
        return Parameters({ .situation = QStringLiteral("relaxed"),
            .mood = QStringLiteral("Neutral"),
            .trianglePosition = std::move(position) });
    };

    // Three different numbers show up a swapped order: 0.2 is music, 0.5 the locations and 0.3 the
    // globals.
    m_scenes.emitState(selectedSceneState(scene({ 0.2, 0.5, 0.3 })));
    advance(200ms);
    EXPECT_DOUBLE_EQ(body.volumeControls().state().musicVolume, 0.2);
    const RecoverSnapshot stored = storedSnapshot();
    EXPECT_DOUBLE_EQ(stored.musicVolume, 0.2);
    EXPECT_DOUBLE_EQ(stored.localVolume, 0.5);
    EXPECT_DOUBLE_EQ(stored.globalVolume, 0.3);

    // A scene that is edited, not applied, moves neither the mixer nor the snapshot.
    m_scenes.emitState(selectedSceneState(scene({ 0.9, 0.05, 0.05 }), false));
    advance(200ms);
    EXPECT_DOUBLE_EQ(body.volumeControls().state().musicVolume, 0.2);
    EXPECT_DOUBLE_EQ(storedSnapshot().musicVolume, 0.2);
}

TEST_F(SoundboardBodyHoldersTest, ShowsEachNewLocationPlaybackErrorOnce)
{
    SoundboardBodyHolders& body = mountBody();
    // The spy is attached after mounting, and the events below are sent after that, so it sees
    // each signal they cause.
    QSignalSpy shown(&body, &SoundboardBodyHolders::localSelectionErrorShown);
    const auto error = std::make_shared<const LocalPlaybackException>(
        std::make_exception_ptr(SRException(QStringLiteral("no page"))), QStringLiteral("LOC-FOREST"));

    // Three events, two signals: the error is shown, the intensity change shows nothing, and the
    // same error object counts as new when it occurs again after that change.
    body.localSelection().add(LocalSelectionExceptionOccurred(error));
    body.localSelection().add(LocalSelectionIntensityChanged(0.6));
    body.localSelection().add(LocalSelectionExceptionOccurred(error));
    tests::drainEvents();

    // Asserted because at(0) below needs an entry to read.
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(0).at(0).toString(), error->toString());
}

// One row of the wiring: what the test does to a source and the events the body sends because of
// it, in order, to the holders it feeds.
struct WiringRow {
    const char* name;
    // Takes the base fixture because the wiring fixture is declared further down and itself
    // depends on this type. Rows that need its helpers cast the reference.
    std::function<void(SoundboardBodyHoldersTest&, SoundboardBodyHolders&)> drive;
    // Entries read "holder:event" and the order counts across holders, so swapping two listeners
    // in the body breaks a row even when each holder still gets the same events.
    QStringList expected;
    // The holders whose events the row looks at; all that the body feeds when empty.
    QStringList holders {};
};

// The default set for a row without holders of its own. All six are watched together, so an extra
// event to one the row does not mention fails it as well.
const QStringList kFed { QStringLiteral("PlaybackControlsBloc"), QStringLiteral("LocalSelectionBloc"),
    QStringLiteral("GlobalSelectionBloc"), QStringLiteral("VolumeControlsBloc"),
    QStringLiteral("MusicInfoDisplayBloc"), QStringLiteral("AudioServiceBloc") };

class SoundboardWiringTest : public SoundboardBodyHoldersTest,
                             public ::testing::WithParamInterface<WiringRow> {
public:
    void emitEditMode(bool isEditMode, std::optional<QString> error = std::nullopt)
    {
        // A fresh state each time, so an error from an earlier call does not carry over. The drain
        // at the end lets the body react before the next state arrives.
        EditModeState state;
        state.isEditMode = isEditMode;
        state.errorMsg = std::move(error);
        m_editMode.emitState(state);
        tests::drainEvents();
    }
    void waitForMedia(const std::function<bool(const AudioServiceStates&)>& reached)
    {
        // The wait runs the real event loop for up to 5 s until the service reports the state. A
        // timeout leaves this helper alone, so the row goes on and its comparison then fails too.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reached(m_audioService->state()); }, 5000));
        advance(100ms);
    }
};

TEST_P(SoundboardWiringTest, SendsTheRowsEventsInOrder)
{
    SoundboardBodyHolders& body = mountBody();
    // Lets the work started by mounting finish, so that reset() drops its events and the row
    // begins with an empty trace.
    advance(100ms);
    reset();
    GetParam().drive(*this, body);
    tests::drainEvents();
    QStringList sent;
    // Only what the body sends: the holders' own follow-up events stay out.
    for (const QString& event : sentTo(GetParam().holders.isEmpty() ? kFed : GetParam().holders)) {
        // With the leading colon the suffix has to be the full event name, so ":AudioServicePlay"
        // does not also drop AudioServicePlaybackStateUpdated. AudioServicePause is not filtered:
        // rows do list it, even where they send it themselves.
        if (!event.endsWith(QStringLiteral(":AudioServicePlaybackStateUpdated"))
            && !event.endsWith(QStringLiteral(":VolumeControlsStackVolumeUpdated"))
            && !event.endsWith(QStringLiteral(":AudioServicePlay"))
            && !event.endsWith(QStringLiteral(":AudioServiceNext"))
            && !event.endsWith(QStringLiteral(":GlobalSelectionGlobalSelected"))) {
            sent << event;
        }
    }
    // Joined into one text per side, so a failure prints both sequences in full and a difference
    // in order is easy to spot.
    EXPECT_EQ(sent.join(QLatin1Char('\n')).toStdString(),
        GetParam().expected.join(QLatin1Char('\n')).toStdString());
}

// A row's list can contain the event its own drive sent, unless the filter above drops it. The
// last drain after drive belongs to the test, so a row needs its own drain just between steps that
// build on each other.
INSTANTIATE_TEST_SUITE_P(Rows, SoundboardWiringTest,
    ::testing::Values(WiringRow { "CombatPlayingAndStop",
                          [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders& body) {
                              body.situation().setSituation(
                                  t.m_situations->situationWithId(QStringLiteral("combat")));
                              tests::drainEvents();
                              // The switch to combat sends events of its own. They are drained and
                              // dropped here, leaving the two taps as the row's subject.
                              t.m_added->events.clear();
                              body.combat().add(CombatButtonTapped(QStringLiteral("MUS-VICTORY")));
                              tests::drainEvents();
                              // The second tap on the same button takes the selection back. It
                              // needs the drain before it, so that the first tap has already
                              // changed the state.
                              body.combat().add(CombatButtonTapped(QStringLiteral("MUS-VICTORY")));
                          },
                          { "PlaybackControlsBloc:PlaybackControlsWinningOrLosingSelected",
                              "PlaybackControlsBloc:PlaybackControlsWinningOrLosingUnSelected" } },
        WiringRow { "PresetSelected",
            [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders& body) {
                // Switched on beforehand so that the check at the end of this drive can prove that
                // a new preset switches it off again.
                body.includeOtherUniverses().setIncludeOtherUniverses(true);
                // Two states are emitted and one event is expected: the initial state carries no
                // preset and must not reach the playback controls.
                t.m_selection.emitState(SelectionManagerInitialState());
                t.m_selection.emitState(
                    SelectionManagerSelectedState(t.m_preset.universe(), t.m_preset, RecoverSnapshot()));
                tests::drainEvents();
                EXPECT_FALSE(body.includeOtherUniverses().state());
            },
            { "PlaybackControlsBloc:PlaybackControlsPresetChanged" } },
        // Each state with edit mode on pauses, also one equal to the last.
        WiringRow { "EditModeOn",
            [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders&) {
                // The cast holds because the rows are run by SoundboardWiringTest alone, so the
                // object behind the base reference is of that type.
                auto& test = static_cast<SoundboardWiringTest&>(t);
                test.emitEditMode(true);
                test.emitEditMode(true);
                // Two states with edit mode on give the two expected pauses; the one with it off
                // adds none. The row looks at the audio service alone, so other effects of edit
                // mode do not matter here.
                test.emitEditMode(false);
            },
            { "AudioServiceBloc:AudioServicePause", "AudioServiceBloc:AudioServicePause" },
            { "AudioServiceBloc" } },
        WiringRow { "MediaPlayAndPause",
            [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders&) {
                auto& test = static_cast<SoundboardWiringTest&>(t);
                // Filtered out of the result, so the expected list starts with what the body sends
                // once the service is playing.
                t.m_audioService->add(AudioServicePlay());
                test.waitForMedia([](const AudioServiceStates& state) {
                    return std::holds_alternative<AudioServicePlayingState>(state);
                });
                t.m_audioService->add(AudioServicePause());
                // Without this wait the row would end before the service had paused, and the
                // second half of the expected list, from the stop of the playback controls on,
                // could be missing.
                test.waitForMedia([](const AudioServiceStates& state) {
                    return std::holds_alternative<AudioServicePausedState>(state);
                });
            },
            { "PlaybackControlsBloc:PlaybackControlsAudioServiceStarted",
                "LocalSelectionBloc:LocalSelectionPlaybackStatePlayed",
                "GlobalSelectionBloc:GlobalSelectionPlaybackStateChanged",
                "VolumeControlsBloc:VolumeControlsPlaybackStateChanged",
                // The globals' playing flag, and the music the transport selected on play.
                "VolumeControlsBloc:VolumeControlsGlobalsPlayingChanged",
                "MusicInfoDisplayBloc:MusicInfoDisplayChanged", "AudioServiceBloc:AudioServiceMvpInfoUpdated",
                "AudioServiceBloc:AudioServicePause",
                "PlaybackControlsBloc:PlaybackControlsAudioServiceStopped",
                "LocalSelectionBloc:LocalSelectionPlaybackStateStopped",
                "GlobalSelectionBloc:GlobalSelectionPlaybackStateChanged",
                "VolumeControlsBloc:VolumeControlsPlaybackStateChanged",
                "MusicInfoDisplayBloc:MusicInfoDisplayStopped",
                "VolumeControlsBloc:VolumeControlsGlobalsPlayingChanged" } },
        WiringRow { "DecisiveLocation",
            [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders& body) {
                // The row's own event is not filtered and therefore heads the list. The audio
                // service then hears of the location before the playback controls do.
                body.localSelection().add(LocalSelectionDecisivelySelected(t.local(1)));
            },
            { "LocalSelectionBloc:LocalSelectionDecisivelySelected",
                "AudioServiceBloc:AudioServiceMvpInfoUpdated",
                "PlaybackControlsBloc:PlaybackControlsLocalChanged" } },
        WiringRow { "Situation",
            [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders& body) {
                // Here the playback controls come first, then the locations, and the audio service
                // last, a different order from that of a location change.
                body.situation().setSituation(t.m_situations->situationWithId(QStringLiteral("mystical")));
            },
            { "PlaybackControlsBloc:PlaybackControlsSituationChanged",
                "LocalSelectionBloc:LocalSelectionSituationChanged",
                "AudioServiceBloc:AudioServiceMvpInfoUpdated" } },
        WiringRow { "GlobalSelected",
            [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders& body) {
                // Selecting a global is filtered as the row's own event, so the notice to the
                // volume controls is all that remains.
                body.globalSelection().add(
                    GlobalSelectionGlobalSelected(t.m_facade->globalRepository()->globals().first()));
            },
            { "VolumeControlsBloc:VolumeControlsGlobalsPlayingChanged" } },
        WiringRow { "RepeatModeAndFavorite",
            [](SoundboardBodyHoldersTest& t, SoundboardBodyHolders& body) {
                // Read before the toggles because the check is relative: the two together raise
                // the counter by exactly one, not by one each.
                const int refreshed = t.m_exceptionOccurred.state();
                body.musicRepeatMode().toggle();
                body.favorite().toggle();
                tests::drainEvents();
                EXPECT_EQ(t.m_exceptionOccurred.state(), refreshed + 1);
            },
            { "PlaybackControlsBloc:PlaybackControlsRepeatModeChanged",
                "PlaybackControlsBloc:PlaybackControlsFavoriteChanged" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundboardBodyHoldersTest, ShowsEachNewEditModeErrorOnce)
{
    SoundboardBodyHolders& body = mountBody();
    QSignalSpy shown(&body, &SoundboardBodyHolders::editModeErrorShown);
    // The sequence is text, same text, no text, same text. The repeat is skipped, and the state
    // without an error shows nothing but makes the same text count as new, which gives two
    // signals.
    for (const std::optional<QString>& error : { std::optional<QString>(QStringLiteral("No such slot")),
             std::optional<QString>(QStringLiteral("No such slot")), std::optional<QString>(),
             std::optional<QString>(QStringLiteral("No such slot")) }) {
        EditModeState state;
        state.errorMsg = error;
        m_editMode.emitState(state);
    }
    tests::drainEvents();
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(1).at(0).toString(), QStringLiteral("No such slot"));
}

TEST_F(SoundboardBodyHoldersTest, ClosesEveryHolderInReverseOrder)
{
    SoundboardBodyHolders& body = mountBody();
    QStringList closed;
    // Listed in the order that the expected names mirror: after the playback controls, which close
    // first, the rest of this list closes from its end back to the local selection.
    const QList<BlocBase*> holders { &body.playbackControls(), &body.localSelection(),
        &body.globalSelection(), &body.situation(), &body.situationButton(), &body.localButton(),
        &body.musicRepeatMode(), &body.favorite(), &body.musicSelection(), &body.soundSelection(),
        &body.volumeControls(), &body.combat(), &body.includeOtherUniverses() };
    for (BlocBase* holder : holders) {
        // The name is noted at the moment the signal is emitted, so the list records the order of
        // closing and not the order of these connections.
        QObject::connect(holder, &BlocBase::closed, [&closed, holder] { closed << holder->typeName(); });
    }
    body.close();
    EXPECT_EQ(closed,
        QStringList({ "PlaybackControlsBloc", "IncludeOtherUniversesCubit", "CombatBloc",
            "VolumeControlsBloc", "SoundSelectionBloc", "MusicSelectionCubit", "FavoriteCubit",
            "MusicRepeatModeCubit", "LocalButtonCubit", "SituationButtonCubit", "SituationCubit",
            "GlobalSelectionBloc", "LocalSelectionBloc" }));
}

} // namespace
} // namespace sonorell::testing

namespace sonorell::testing {
namespace {

// A missing playback gives handle 0 instead of a null dereference, so the expectation around the
// engine query can report it.
qint64 handleOf(const std::shared_ptr<KesaPagePlayback>& playback)
{
    return playback ? playback->handle() : 0;
}

// One evening on the board: play, another location, another situation, pause, and the next start
// from what was stored, read back from the engine after each step.
TEST_F(SoundboardBodyHoldersTest, PlaysASessionAndStartsAgainFromTheStoredState)
{
    RecoverSnapshot first;
    first.location = 0;
    first.intensity = 0.6;
    first.mood = 2;
    first.globals = { QStringLiteral("GLB-RAIN") };
    // A pointer and not a reference, because it is moved to a second body near the end of the
    // test.
    SoundboardBodyHolders* body = &mountBody(first);
    const auto relaxed = m_situations->situationWithId(QStringLiteral("relaxed"));
    const auto combat = m_situations->situationWithId(QStringLiteral("combat"));
    // Read from the defaults, so the waits below follow the configured fade instead of repeating
    // its length.
    const int decisiveFade = static_cast<int>(AppPlaybackConfig::defaults().decisiveTransitions().duration());

    // Play: the snapshot's location on "locals" with the decisive fade, music on "Music", the
    // snapshot's global, stack volumes at once.
    m_audioService->add(AudioServicePlay());
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return std::holds_alternative<AudioServicePlayingState>(m_audioService->state()); }, 5000));
    advance(500ms);
    // The test keeps its own reference, so the handle can still be queried after the location has
    // let the playback go.
    const auto forest = local(0)->playback(QStringLiteral("relaxed"));
    ASSERT_TRUE(forest);
    EXPECT_EQ(KESASIM(kesasim_playback_selected)(handleOf(forest)), 1);
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(handleOf(forest)), decisiveFade);
    const auto music = body->musicSelection().state().musicForSituation(*relaxed);
    ASSERT_TRUE(music);
    EXPECT_FALSE(body->globalSelection().state().playingPlaybacks().isEmpty());
    // Preset to 99 so that a call which leaves the output untouched does not pass for the expected
    // fade.
    std::uint32_t stackFade = 99;
    KESASIM(kesasim_stack_volume)(stackHandle(*stack(QStringLiteral("locals"))), &stackFade);
    EXPECT_EQ(stackFade, VolumeControlsBloc::kStackFadeMs);

    // Another location: the forest fades, stops and is destroyed 1500 ms later.
    body->localSelection().add(LocalSelectionDecisivelySelected(local(1)));
    advance(100ms);
    EXPECT_EQ(KESASIM(kesasim_playback_selected)(handleOf(forest)), 0);
    // At this point the fade plus 300 ms have passed since the change: past the end of the fade,
    // but well before the 1500 ms of delay are over. The playback is therefore stopped and still
    // held by its location.
    advance(std::chrono::milliseconds(decisiveFade) + 200ms);
    EXPECT_EQ(
        KESASIM(kesasim_playback_state)(handleOf(forest)), static_cast<int>(KesaPlaybackState::stopped));
    EXPECT_TRUE(local(0)->playback(QStringLiteral("relaxed")));
    // Now the fade plus 1900 ms have passed, which lies beyond the delay. The engine answers -1
    // for the handle even though the test still holds the object, so the destruction does not wait
    // for the last reference.
    advance(1600ms);
    EXPECT_FALSE(local(0)->playback(QStringLiteral("relaxed")));
    EXPECT_EQ(KESASIM(kesasim_playback_state)(handleOf(forest)), -1);
    EXPECT_EQ(playbackControlsFields(body->playbackControls().state()).local, local(1));
    EXPECT_EQ(storedSnapshot().location, 1);

    // Another situation: the location and the music follow it.
    body->situation().setSituation(combat);
    advance(500ms);
    // The playback is looked up under the new situation, since a location keeps one for each
    // situation it plays.
    EXPECT_EQ(KESASIM(kesasim_playback_selected)(handleOf(local(1)->playback(QStringLiteral("combat")))), 1);
    EXPECT_EQ(
        playbackControlsFields(body->playbackControls().state()).situation.id(), QStringLiteral("combat"));
    EXPECT_TRUE(body->musicSelection().state().musicForSituation(*combat));
    EXPECT_EQ(storedSnapshot().situation, QStringLiteral("combat"));

    // Pause: every page playback fades out and is destroyed.
    m_audioService->add(AudioServicePause());
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return std::holds_alternative<AudioServicePausedState>(m_audioService->state()); }, 5000));
    // The fade plus 3000 ms covers the delay of 1500 ms before a stopped playback is destroyed.
    advance(std::chrono::milliseconds(decisiveFade) + 3000ms);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            // Time is moved on inside the condition, so each poll runs due timers as well as the
            // event loop; waiting alone would not let the delayed removals come due.
            advance(100ms);
            return m_facade->allPlaybacks().isEmpty();
        },
        5000));

    // The next start: a new body from the stored snapshot.
    m_body.reset();
    body = &mountBody(storedSnapshot());
    const LocalSelectionStates& restored = body->localSelection().state();
    // Asserted first because std::get on another alternative throws. The location was chosen
    // during the session, so finding it here shows that the change was stored.
    ASSERT_TRUE(std::holds_alternative<LocalSelectionDecisiveState>(restored));
    EXPECT_EQ(std::get<LocalSelectionDecisiveState>(restored).local, local(1));
    EXPECT_EQ(localSelectionBase(restored).situation.id(), QStringLiteral("combat"));
    // Intensity, mood and the one global were not touched during the session; they come from the
    // first snapshot and must have survived each store in between.
    EXPECT_DOUBLE_EQ(localSelectionBase(restored).intensity, 0.6);
    EXPECT_EQ(localSelectionBase(restored).mood, 2);
    EXPECT_EQ(body->globalSelection().state().selectedGlobals().size(), 1);
}

} // namespace
} // namespace sonorell::testing
