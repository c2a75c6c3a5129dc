// The wheel's buttons on the soundboard body over the stand-in: the wheel rendered offscreen with
// real buttons and driven with QTest.
#include "sector_button_fixture.h"

#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "common/entities/local.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/painters/sector_position_indicator.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "features/soundboard/view/slot_edit_screen.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_situation_button.h"
#include "features/soundboard/view/soundboard_sound_button.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"

#include <gtest/gtest.h>

#include <numbers>

namespace sonorell::testing {
namespace {

// Angles passed to at() are in radians, with 0 at north and growing clockwise: kPi / 4 hits
// location 1 and kPi location 4. The second argument tells how far out the point lies; 0.8 lands
// on the ring and 0.3 in the centre.
constexpr double kPi = std::numbers::pi;

// Nothing is added to the fixture; the class gives these tests a suite name of their own. The
// tests build the body first, then choose a wheel, and look up buttons by key only after that.
class SectorButtonsTest : public SectorButtonFixture { };

// The counts in m_added are running totals of events by name, so each step compares against the
// sum so far. An unchanged count shows that a gesture added nothing.
TEST_F(SectorButtonsTest, ATapSelectsALocationAndALongPressSelectsItIndecisively)
{
    makeBody();
    locationsWheel();
    // The number in the key is the button index, which for locations runs clockwise from north;
    // index 1 is the north-east sector tapped below.
    auto* battle = button<SoundboardLocalButton>(QStringLiteral("location_1_key"));
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(battle->location(), nullptr);
    EXPECT_EQ(battle->labelText(), QStringLiteral("Name LOC-BATTLE"));
    const QPoint northEast = at(kPi / 4, 0.8);

    tap(northEast);
    EXPECT_EQ(m_added->count(QStringLiteral("LocalSelectionBloc:LocalSelectionDecisivelySelected")), 1);

    // Held for 499 ms it is still a tap; at 500 ms a long press, and the release adds nothing.
    press(northEast);
    // Time moves only when the test advances it, so the limit can be approached to the millisecond
    // without waiting.
    m_timers.advance(std::chrono::milliseconds(499));
    release(northEast);
    tests::drainEvents();
    EXPECT_EQ(m_added->count(QStringLiteral("LocalSelectionBloc:LocalSelectionDecisivelySelected")), 2);
    press(northEast);
    // The delay runs out while the button is still held, so the long press is recognised before
    // the release. The release must not count as a tap as well, which is why the decisive total
    // stays at 2.
    m_timers.advance(SectorButton::kLongPressDelay);
    release(northEast);
    tests::drainEvents();
    EXPECT_EQ(m_added->count(QStringLiteral("LocalSelectionBloc:LocalSelectionIndecisivelySelected")), 1);
    EXPECT_EQ(m_added->count(QStringLiteral("LocalSelectionBloc:LocalSelectionDecisivelySelected")), 2);

    // An empty slot does nothing.
    tap(at(kPi, 0.8));
    // Slot 4 holds no location. The tap neither selects anything nor opens a route, as the wheel
    // isn't in edit mode.
    EXPECT_EQ(m_added->count(QStringLiteral("LocalSelectionBloc:LocalSelectionDecisivelySelected")), 2);
    EXPECT_EQ(topRoute(), nullptr);
}

TEST_F(SectorButtonsTest, InEditModeLocationsAndSoundsOpenTheSlotEditScreenAndSituationsDoNothing)
{
    makeBody();
    locationsWheel();
    enterEditMode();
    auto* relaxed = button<SoundboardSituationButton>(QStringLiteral("situation_0_key"));
    ASSERT_TRUE(relaxed->isInert());
    // The combat third: in edit mode it neither chooses the situation nor opens anything.
    const SituationRef situation = m_context->situation->state();
    const int situationButton = m_context->situationButton->state();
    // The tap below aims at situation 1. If that one were already chosen, an unchanged state would
    // prove nothing.
    ASSERT_NE(situationButton, 1);
    tap(at(-2 * kPi / 3, 0.3));
    EXPECT_EQ(topRoute(), nullptr);
    EXPECT_EQ(m_context->situation->state(), situation);
    EXPECT_EQ(m_context->situationButton->state(), situationButton);
    tap(at(kPi / 4, 0.8));
    ModalRoute* route = topRoute();
    // Each assertion guards the pointer used next: without a route there is no content, and
    // content of another type would make the cast return null.
    ASSERT_NE(route, nullptr);
    auto* screen = qobject_cast<SlotEditScreen*>(route->content());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("Select Location"));
    EXPECT_EQ(screen->panelType(), PanelType::main);
    EXPECT_EQ(screen->positionIndex(), 1);
    EXPECT_EQ(screen->indicator()->sectorIndex(), 1);
    // The indicator copies the wheel's layout: eight segments for the location ring, with the
    // tapped sector marked and shown as filled.
    EXPECT_EQ(screen->indicator()->segmentCount(), 8);
    EXPECT_FALSE(screen->indicator()->isEmpty());
    // The route passes the body's holders on and closes only its own preview.
    EXPECT_EQ(route->scope()->find<EditModeBloc>(), m_editModeBloc);
    route->close();
    tests::drainEvents();
    // The body still needs both holders after the route is gone, so closing it must leave them
    // open.
    EXPECT_FALSE(m_editModeBloc->isClosed());
    EXPECT_FALSE(m_context->includeOtherUniverses->isClosed());

    // A long press on an empty slot opens it too.
    press(at(kPi, 0.8));
    // In edit mode a long press leads to the same screen as a tap, and an empty slot is no
    // exception. South is half a turn, four steps of kPi / 4, hence position 4.
    m_timers.advance(SectorButton::kLongPressDelay);
    release(at(kPi, 0.8));
    tests::drainEvents();
    ASSERT_NE(topRoute(), nullptr);
    screen = qobject_cast<SlotEditScreen*>(topRoute()->content());
    EXPECT_EQ(screen->positionIndex(), 4);
    EXPECT_TRUE(screen->indicator()->isEmpty());
    topRoute()->close();
    tests::drainEvents();

    // Sounds: a centre quarter takes the small indicator, a ring slot the big one counted from 4.
    soundsWheel();
    // The centre of the sounds wheel has four quarters, so kPi / 2 is one step from north and
    // gives index 1. Position and indicator agree here because the quarters come first in the
    // numbering.
    tap(at(kPi / 2, 0.3));
    ASSERT_NE(topRoute(), nullptr);
    screen = qobject_cast<SlotEditScreen*>(topRoute()->content());
    EXPECT_EQ(screen->title(), QStringLiteral("Select Sound"));
    EXPECT_EQ(screen->positionIndex(), 1);
    EXPECT_EQ(screen->indicatorIndex(), 1);
    EXPECT_EQ(screen->indicator()->segmentCount(), 4);
    topRoute()->close();
    tests::drainEvents();
    // Going back kPi / 4 from north is the same as seven steps forward, ring slot 7. The four
    // centre buttons come before the ring, so its position is 4 + 7 = 11, while the indicator
    // counts on the ring alone.
    tap(at(-kPi / 4, 0.8));
    ASSERT_NE(topRoute(), nullptr);
    screen = qobject_cast<SlotEditScreen*>(topRoute()->content());
    EXPECT_EQ(screen->positionIndex(), 11);
    EXPECT_EQ(screen->indicatorIndex(), 7);
    EXPECT_EQ(screen->circleType(), CircleType::outer);
    // Button 1 holds a sound, yet tapping it in edit mode opened the screen without asking for
    // playback.
    EXPECT_EQ(m_added->count(QStringLiteral("SoundSelectionBloc:SoundSelectionSoundButtonPressed")), 0);
}

TEST_F(SectorButtonsTest, ASoundButtonKeepsItsPressedLookWhileItsLastPlaybackRuns)
{
    makeBody();
    soundsWheel();
    auto* sword = button<SoundboardSoundButton>(QStringLiteral("sound_0_key"));
    auto* rain = button<SoundboardSoundButton>(QStringLiteral("sound_1_key"));
    ASSERT_NE(sword->sound(), nullptr);
    // The flat look is the starting point; without it, the pressed look further down could have
    // been there before the tap.
    EXPECT_EQ(sword->style().painter, SectorPainterKind::flat);

    tap(at(0, 0.3));
    // Playback starts through events and timers, so the clock has to move on before the state is
    // read.
    advance(std::chrono::milliseconds(30));
    EXPECT_EQ(m_added->count(QStringLiteral("SoundSelectionBloc:SoundSelectionSoundButtonPressed")), 1);
    ASSERT_TRUE(isSounding(sword->playbackState().state()));
    EXPECT_EQ(sword->style().painter, SectorPainterKind::pressed);
    EXPECT_EQ(sword->labelColor(), MainColors::ultraLight);

    tap(at(kPi / 2, 0.3));
    advance(std::chrono::milliseconds(30));
    EXPECT_TRUE(isSounding(rain->playbackState().state()));
    // Starting the second sound doesn't end the first. Each button follows its own playback, so
    // both count as sounding at once and the first keeps its pressed look.
    EXPECT_TRUE(isSounding(sword->playbackState().state()));
    EXPECT_EQ(sword->style().painter, SectorPainterKind::pressed);

    // An empty sound slot does nothing.
    tap(at(0, 0.8));
    // The total of 2 comes from the two filled buttons; the tap on ring slot 4 added nothing.
    EXPECT_EQ(m_added->count(QStringLiteral("SoundSelectionBloc:SoundSelectionSoundButtonPressed")), 2);
}

TEST_F(SectorButtonsTest, LocationButtonsRebuildOnlyOnTheChangesTheyShow)
{
    makeBody();
    locationsWheel();
    auto* forest = button<SoundboardLocalButton>(QStringLiteral("location_0_key"));
    auto* battle = button<SoundboardLocalButton>(QStringLiteral("location_1_key"));
    // The wheel has built the button already, so only differences from this number mean anything.
    const int builds = forest->buildCount();

    m_context->localSelection->add(LocalSelectionIntensityChanged(0.9));
    m_context->localSelection->add(LocalSelectionMoodChanged(2));
    tests::drainEvents();
    // Intensity and mood belong to the same bloc but aren't visible on a location button, so their
    // changes must not cost a rebuild.
    EXPECT_EQ(forest->buildCount(), builds);

    // An indecisive pair lights both of its buttons with the accent ring, and only them.
    m_context->localSelection->add(LocalSelectionPlaybackStatePlayed());
    // An indecisive selection pairs the new location with the one chosen before. The decisive
    // event therefore has to be handled first, which the drain in between makes sure of.
    m_context->localSelection->add(LocalSelectionDecisivelySelected(forest->location()));
    tests::drainEvents();
    m_context->localSelection->add(LocalSelectionIndecisivelySelected(battle->location()));
    tests::drainEvents();
    // Several events took part, so the check asks for at least one rebuild and leaves the exact
    // number open.
    EXPECT_GT(forest->buildCount(), builds);
    EXPECT_TRUE(forest->look().indecisive);
    EXPECT_TRUE(battle->look().indecisive);
    EXPECT_EQ(battle->style().ring, AccentColors::color1);
    // A third button guards against marking locations that aren't in the pair.
    EXPECT_FALSE(button<SoundboardLocalButton>(QStringLiteral("location_2_key"))->look().indecisive);
}

// A scene that moves the location and the situation in one step: the playing mark goes with the
// selection to the scene's location, whose music plays, and leaves the one the board was on.
TEST_F(SectorButtonsTest, ThePlayingMarkFollowsASceneThatMovesLocationAndSituation)
{
    makeBody();
    locationsWheel();
    auto* forest = button<SoundboardLocalButton>(QStringLiteral("location_0_key"));
    auto* battle = button<SoundboardLocalButton>(QStringLiteral("location_1_key"));
    m_body->playbackControls().add(PlaybackControlsAudioServiceStarted());
    tap(at(0, 0.8));
    advance(std::chrono::seconds(3));
    // The styles taken below serve as references for playing and idle. These assertions make sure
    // that the buttons really are in those states at that moment.
    ASSERT_TRUE(forest->look().selected);
    ASSERT_TRUE(isSounding(forest->look().playback));
    ASSERT_FALSE(isSounding(battle->look().playback));
    const SectorStyle playing = forest->style();
    const SectorStyle idle = battle->style();

    // Index 1 is the button of battle, while forest at index 0 is playing. The situation changes
    // within the same emitted state, so the board gets no intermediate step with only one of the
    // two moved.
    m_scenes.emitState(selectedSceneState(Parameters({ .buttonIndex = 1,
        .situation = QStringLiteral("combat"),
        .mood = QStringLiteral("neutral"),
        .intensity = 0.5,
        .musicAliasProductionCode = QStringLiteral("MUS-VICTORY") })));
    advance(std::chrono::seconds(3));
    EXPECT_TRUE(battle->look().selected);
    // The exact state is expected here, since S::starting would also count as sounding but draws a
    // different ring.
    EXPECT_EQ(battle->look().playback, KesaPlaybackState::playing);
    // The two buttons have to swap looks completely: battle takes over the style recorded from
    // forest, and forest below takes the one battle had while idle.
    EXPECT_EQ(battle->style(), playing);
    EXPECT_FALSE(forest->look().selected);
    EXPECT_EQ(forest->look().playback, KesaPlaybackState::stopped);
    EXPECT_EQ(forest->style(), idle);
    tests::saveToGallery(
        tests::renderWidget(*m_wheel, QSize(kSide, kSide), 2, MainColors::soundboardBackground1),
        QStringLiteral("sector_buttons_locations_after_scene"));
}

// The cache counts what it really draws, so the difference between two renders tells how many
// layers were out of date.
TEST_F(SectorButtonsTest, ASkinAccentOrPaletteChangeRedrawsOnlyTheButtonsThatShowIt)
{
    makeBody();
    locationsWheel();
    auto* forest = button<SoundboardLocalButton>(QStringLiteral("location_0_key"));
    auto* battle = button<SoundboardLocalButton>(QStringLiteral("location_1_key"));
    m_context->localSelection->add(LocalSelectionPlaybackStatePlayed());
    m_context->localSelection->add(LocalSelectionDecisivelySelected(forest->location()));
    tests::drainEvents();
    m_context->localSelection->add(LocalSelectionIndecisivelySelected(battle->location()));
    tests::drainEvents();
    const LayerImageCache& cache = LayerImageCache::shared();
    const auto render = [&] { return tests::renderWidget(*m_wheel, QSize(kSide, kSide), 2); };
    // The first render fills the cache. It comes before the count is read, so that its drawings
    // aren't charged to the later steps.
    const QImage before = render();
    qint64 drawn = cache.drawCount();
    EXPECT_EQ(render(), before);
    // With nothing changed, the second picture comes from the cache alone and the count stands
    // still.
    EXPECT_EQ(cache.drawCount(), drawn);

    // The indecisive pair rings in the accent, and the wheel's accent disc shows it; every other
    // button keeps its cached drawing.
    AccentColors::color1 = QColor(0x20, 0xc0, 0x60);
    // Nothing but this render follows the new colour, so the change has to be noticed while
    // painting.
    const QImage accent = render();
    // Three layers show the accent: the two buttons of the pair and the wheel's disc. A higher
    // number would mean that buttons without the accent were drawn again.
    EXPECT_EQ(cache.drawCount(), drawn + 3);
    EXPECT_NE(accent, before);

    // The count is taken afresh so that the three drawings for the accent don't satisfy the check
    // after the palette change.
    drawn = cache.drawCount();
    appSwitches().useOldColorPalette = true;
    MainColors::applyPalette(true);
    EXPECT_NE(render(), accent);
    // A palette change reaches many layers, so only some redrawing is asked for and no exact
    // number.
    EXPECT_GT(cache.drawCount(), drawn);
}

// An empty slot says what belongs there and how it gets filled: through edit mode, where a tap
// on it opens its catalogue. The hint keeps its two lines, whole on the ring and in the centre.
TEST_F(SectorButtonsTest, EmptySlotsSayWhatBelongsThereAndHowToFillThem)
{
    makeBody();
    const auto lines = [](const SectorButton* button) {
        QStringList texts;
        for (const ArcLine& line : button->labelLines()) {
            texts << line.text;
        }
        // Lower-half slots put the first line on the inner arc, so that it still reads on top.
        texts.sort();
        return texts;
    };
    struct Case {
        bool edit;
        QStringList location;
        QStringList sound;
    };
    // The case without edit mode has to come first, because the loop switches the mode on and
    // never off again.
    for (const Case& c : {
             Case { false, { QStringLiteral("Edit to add"), QStringLiteral("No location") },
                 { QStringLiteral("Edit to add"), QStringLiteral("No sound") } },
             Case { true, { QStringLiteral("No location"), QStringLiteral("Tap to add") },
                 { QStringLiteral("No sound"), QStringLiteral("Tap to add") } },
         }) {
        if (c.edit) {
            enterEditMode();
        }
        // The previous pass ended on the sounds wheel, so the locations are brought back and their
        // buttons looked up anew each time.
        locationsWheel();
        const auto* south = button<SoundboardLocalButton>(QStringLiteral("location_4_key"));
        ASSERT_EQ(south->location(), nullptr);
        EXPECT_EQ(lines(south), c.location) << "edit mode " << c.edit;
        // A filled slot still shows its location's name, word by word.
        EXPECT_EQ(lines(button<SoundboardLocalButton>(QStringLiteral("location_1_key"))),
            (QStringList { QStringLiteral("LOC-BATTLE"), QStringLiteral("Name") }));
        soundsWheel();
        // Sound 2 is a centre quarter and sound 4 the first ring slot, so the hint is checked in
        // both shapes of sector.
        for (const char* key : { "sound_2_key", "sound_4_key" }) {
            const auto* empty = button<SoundboardSoundButton>(QString::fromLatin1(key));
            ASSERT_EQ(empty->sound(), nullptr);
            EXPECT_EQ(lines(empty), c.sound) << key << " in edit mode " << c.edit;
        }
        tests::saveToGallery(
            tests::renderWidget(*m_wheel, QSize(kSide, kSide), 2, MainColors::soundboardBackground1),
            QStringLiteral("sector_buttons_empty_slots") + (c.edit ? QStringLiteral("_edit") : QString()));
    }
}

// Nothing is compared here; the test saves three pictures for each of the two palettes, six in
// all, to be looked at by eye.
TEST_F(SectorButtonsTest, Gallery)
{
    makeBody();
    for (const bool legacy : { false, true }) {
        // The switch and the palette are set together and before the wheel is chosen, so the
        // buttons and the colours they read agree on the look.
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        const QString palette = legacy ? QStringLiteral("legacy") : QStringLiteral("standard");
        locationsWheel();
        // Forest selected and playing, the battle next in an indecisive pair, one situation chosen.
        m_body->localSelection().add(LocalSelectionPlaybackStatePlayed());
        m_body->playbackControls().add(PlaybackControlsAudioServiceStarted());
        tap(at(0, 0.8));
        advance(std::chrono::milliseconds(500));
        tests::saveToGallery(
            tests::renderWidget(*m_wheel, QSize(kSide, kSide), 2, MainColors::soundboardBackground1),
            QStringLiteral("sector_buttons_locations_") + palette);
        press(at(kPi / 4, 0.8));
        // The long press on battle comes while forest is selected, which makes them the indecisive
        // pair shown in the second picture.
        m_timers.advance(SectorButton::kLongPressDelay);
        release(at(kPi / 4, 0.8));
        advance(std::chrono::milliseconds(100));
        tests::saveToGallery(
            tests::renderWidget(*m_wheel, QSize(kSide, kSide), 2, MainColors::soundboardBackground1),
            QStringLiteral("sector_buttons_locations_indecisive_") + palette);
        soundsWheel();
        tap(at(0, 0.3));
        advance(std::chrono::milliseconds(30));
        tests::saveToGallery(
            tests::renderWidget(*m_wheel, QSize(kSide, kSide), 2, MainColors::soundboardBackground1),
            QStringLiteral("sector_buttons_sounds_") + palette);
        // Playback is stopped at the end of each pass, so that the second palette doesn't begin
        // with the first one's music still running. The drain lets both events take effect before
        // the palette changes.
        m_body->localSelection().add(LocalSelectionPlaybackStateStopped());
        m_body->playbackControls().add(PlaybackControlsAudioServiceStopped());
        tests::drainEvents();
    }
}

} // namespace
} // namespace sonorell::testing
