// The slot edit screen and the music and sound lists over the soundboard body on the stand-in,
// the real edit-mode holder and the installed aliases.
#include "sector_button_fixture.h"

#include "common/constants/main_colors.h"
#include "common/entities/local.h"
#include "common/entities/music.h"
#include "features/soundboard/blocs/audio_preview/audio_preview_bloc.h"
#include "features/soundboard/view/catalog_list.h"
#include "features/soundboard/view/catalog_widgets.h"
#include "features/soundboard/view/music_list_screen.h"
#include "features/soundboard/view/slot_edit_screen.h"
#include "features/soundboard/view/sound_list_screen.h"
#include "features/soundboard/view/track.h"
#include "common/widgets/painters/sector_position_indicator.h"
#include "platform/audio_player/i_audio_file_player.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using namespace installed;

// Plays at once and stops when told: the platform player, without a sound server.
class ScriptedPlayer : public IAudioFilePlayer {
public:
    // Runs through without suspending, and a QCoro task starts as soon as it is called, so the
    // path is recorded and the state is already playing when the call returns. Nothing here ends
    // the playback by itself: the state stays playing until stop() is called.
    QCoro::Task<void> play(QString filePath, double) override
    {
        played << filePath;
        states_.emitState(AudioFilePlayerState::playing);
        co_return;
    }
    void stop() override { states_.emitState(AudioFilePlayerState::stopped); }
    void dispose() override { }
    const StateHolder<AudioFilePlayerState>& states() const override { return states_; }

    QStringList played;
    soundboard::StateSource<AudioFilePlayerState> states_ { "AudioFilePlayer",
        AudioFilePlayerState::stopped };
};

class CatalogScreensTest : public SectorButtonFixture {
protected:
    // The screen goes first because it was built over *m_preview and the context, then the preview
    // holder is closed while the fixture's own holders still exist, and the base teardown comes
    // last. Tests of the music and sound lists make no preview, hence the null check.
    void TearDown() override
    {
        m_screen.reset();
        if (m_preview) {
            m_preview->close();
        }
        SectorButtonFixture::TearDown();
    }

    // Needs makeBody() first, since the preview takes the volume controls of the mounted body. The
    // lambda hands each player over to the preview holder and keeps only a plain pointer to it.
    void makePreview(AudioPreviewKind kind)
    {
        m_preview = std::make_unique<AudioPreviewBloc>(
            AudioPreviewState::init(), m_assets, kind, m_body->volumeControls(), [this] {
                auto player = std::make_unique<ScriptedPlayer>();
                m_player = player.get();
                return player;
            });
    }

    // A preview file of the asset location in the content folder.
    void placePreview(const QString& assetLocation)
    {
        // The location "a/mill" becomes "a/mill.wav" below the content folder. The parent folders
        // are made first, because opening a QFile for writing does not create them.
        const QString path = m_content.filePath(assetLocation + QStringLiteral(".wav"));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Four bytes are enough: ScriptedPlayer records the path and never opens the file, so
        // nothing decodes it.
        file.write("RIFF");
    }

    // Takes ownership of the screen. The caller has already constructed the new one when the
    // previous one is deleted here, and the returned reference is good only until the next show()
    // or a reset of m_screen.
    template <typename Screen> Screen& show(Screen* screen)
    {
        m_screen.reset(screen);
        m_screen->resize(420, 760);
        m_screen->show();
        tests::drainEvents();
        return *screen;
    }

    // A missing button is reported as a failure instead of crashing, but the assertion leaves only
    // this helper and the calling test runs on. QAbstractButton::click() does nothing on a
    // disabled button.
    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        button->click();
        tests::drainEvents();
    }

    // Keeps only the records that contain "ScreenLocation", as "LocationScreenLocationSelected"
    // does, so that other usage events cannot upset the exact list comparisons.
    QStringList screenUsage() const { return m_usage->record.filter(QStringLiteral("ScreenLocation")); }

    std::unique_ptr<QWidget> m_screen;
    std::unique_ptr<AudioPreviewBloc> m_preview;
    ScriptedPlayer* m_player = nullptr;
};

// The search icon stands about as tall as the field's 14 px text, not as a speck beside it.
TEST(CatalogSearchField, IconStandsAsTallAsTheText)
{
    // The field has no parent, so the unique_ptr is its owner; the search callback is irrelevant
    // here and ignores its text.
    std::unique_ptr<QLineEdit> field(CatalogWidgets::searchField([](const QString&) {}));
    const QImage image = tests::renderWidget(*field, QSize(300, 44), 2);
    const QFontMetricsF metrics(field->font());
    // The bounds start the wrong way round on purpose: if no pixel has the icon's colour, bottom -
    // top stays at -44 and the first expectation fails.
    double top = 44;
    double bottom = 0;
    for (double y = 0; y < 44; y += 0.5) {
        // Only the leftmost 26 units are scanned, so ink further right is not taken for the icon.
        // Steps of 0.5 give 52 samples across and 88 down.
        for (double x = 0; x < 26; x += 0.5) {
            if (tests::colorNear(tests::pixelAt(image, { x, y }), MainColors::light1, 40)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // The lower bound grows with the font and the upper one is fixed: with a cap height of 10 the
    // ink must span between 12 and 18.
    EXPECT_GE(bottom - top, metrics.capHeight() * 1.2) << "icon ink from " << top << " to " << bottom;
    EXPECT_LE(bottom - top, 18);
}

// Follows slot 1 through its first content, a replacement and a deselection. The usage record is
// compared as a whole list after each step, so a repeated report fails as surely as a missing one.
TEST_F(CatalogScreensTest, SlotEditScreenReportsEachNewAliasOnceAndAssignsFromTheWholeCatalogue)
{
    // Two more of the sea and two of another land, so that the shown list and the catalogue differ.
    addAlias(QStringLiteral("LOC-AAA"),
        location(QStringLiteral("0a000000-0000-4000-8000-0000000000a1"), QStringLiteral("a"), {}),
        QStringLiteral("Land"));
    addAlias(QStringLiteral("LOC-CAVE"),
        location(QStringLiteral("0a000000-0000-4000-8000-0000000000a2"), QStringLiteral("c"), {}));
    addAlias(QStringLiteral("LOC-DOCK"),
        location(QStringLiteral("0a000000-0000-4000-8000-0000000000a3"), QStringLiteral("d"), {}));
    // The two Land aliases sit at both ends of the name order, LOC-AAA before all the sea's
    // locations and LOC-ZZZ after them, so the leading one shifts every sea row by one in the
    // whole catalogue.
    addAlias(QStringLiteral("LOC-ZZZ"),
        location(QStringLiteral("0a000000-0000-4000-8000-0000000000a4"), QStringLiteral("z"), {}),
        QStringLiteral("Land"));
    makeBody();
    enterEditMode();
    makePreview(AudioPreviewKind::location);
    SlotEditScreen& screen = show(SlotEditScreen::local(1, m_context, *m_preview));
    // The list loads asynchronously. The wait runs the event loop, ends as soon as loading is over
    // and gives up after 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.catalogList()->isLoading(); }, 5000));

    EXPECT_EQ(screen.title(), QStringLiteral("Select Location"));
    EXPECT_NE(screen.findChild<QAbstractButton*>(QStringLiteral("catalog_play_preview_LOC-BATTLE")), nullptr);
    EXPECT_NE(screen.findChild<QAbstractButton*>(QStringLiteral("catalog_deselect_LOC-BATTLE")), nullptr);
    EXPECT_NE(screen.findChild<QWidget*>(QString::fromLatin1(CatalogWidgets::kCloseButtonKey)), nullptr);
    const QString battleUsage
        = QStringLiteral("LocationScreenLocationSelected|Name LOC-BATTLE(APC:LOC-BATTLE)");
    // Opening the screen on a filled slot already counts as one report, made for the alias the
    // slot holds.
    EXPECT_EQ(screenUsage(), QStringList { battleUsage });
    CatalogList& catalog = *screen.catalogList();
    EXPECT_EQ(catalog.highlightedCode(), QStringLiteral("LOC-BATTLE"));

    // An edit of another slot rebuilds the row but reports nothing new.
    m_editModeBloc->add(EditModeSlotRemoved(PanelType::main, 2));
    tests::drainEvents();
    EXPECT_EQ(screenUsage(), QStringList { battleUsage });

    // The fourth shown row is the forest: position 4 of the whole name-ordered catalogue.
    ASSERT_EQ(catalog.rows().size(), 4u);
    EXPECT_EQ(catalog.rows()[3].aliasModel().aliasProductionCode(), QStringLiteral("LOC-FOREST"));
    // By name the whole catalogue runs AAA, BATTLE, CAVE, DOCK, FOREST, ZZZ, so the forest has
    // index 4 there, counted from 0, and index 3 among the shown rows. Using the row number on the
    // whole catalogue would assign LOC-DOCK.
    catalog.tapRow(3);
    tests::drainEvents();
    // Stops the test here if the slot is empty, since the next check dereferences the pointer.
    ASSERT_NE(m_editModeBloc->getLocalAtPositionIndex(1), nullptr);
    EXPECT_EQ(m_editModeBloc->getLocalAtPositionIndex(1)->alias().aliasModel().aliasProductionCode(),
        QStringLiteral("LOC-FOREST"));
    EXPECT_EQ(screenUsage(),
        (QStringList {
            battleUsage, QStringLiteral("LocationScreenLocationSelected|Name LOC-FOREST(APC:LOC-FOREST)") }));
    EXPECT_EQ(screen.catalogList()->highlightedCode(), QStringLiteral("LOC-FOREST"));
    EXPECT_NE(screen.findChild<QAbstractButton*>(QStringLiteral("catalog_play_preview_LOC-FOREST")), nullptr);

    // Deselecting empties the slot and the screen stays: no buttons, an empty indicator.
    click(screen.findChild<QAbstractButton*>(QStringLiteral("catalog_deselect_LOC-FOREST")));
    // One removal is the edit of slot 2 above, the other comes from this click.
    EXPECT_EQ(m_added->count(QStringLiteral("EditModeBloc:EditModeSlotRemoved")), 2);
    EXPECT_EQ(m_editModeBloc->getLocalAtPositionIndex(1), nullptr);
    EXPECT_EQ(screen.currentTrack()->previewButton(), nullptr);
    EXPECT_TRUE(screen.indicator()->isEmpty());
    // Emptying the slot adds no report: the battle and the forest are still the only two.
    EXPECT_EQ(screenUsage().size(), 2);

    // Other universes: headed groups, the sea first.
    m_context->includeOtherUniverses->setIncludeOtherUniverses(true);
    // Lets the switch reach the list before the wait. Had the reload not begun yet, isLoading()
    // would still be false and the wait could end on the old rows.
    tests::drainEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.catalogList()->isLoading(); }, 5000));
    // Four locations of the sea and two of the Land.
    EXPECT_EQ(screen.catalogList()->rows().size(), 6u);
    QStringList headings;
    for (const QLabel* heading :
        screen.catalogList()->findChildren<QLabel*>(QStringLiteral("catalog_group_heading"))) {
        headings << heading->text();
    }
    // findChildren() returns the labels in child order, so this checks the order of the groups
    // too. Sea, the selected universe, leads although Land comes first in the alphabet.
    EXPECT_EQ(headings, (QStringList { QStringLiteral("Sea"), QStringLiteral("Land") }));
    tests::saveToGallery(tests::renderWidget(screen, QSize(420, 760), 2), QStringLiteral("slot_edit_screen"));
}

// Checks the matching rule on plain values first, then runs one preview from click to click with a
// scripted player.
TEST_F(CatalogScreensTest, APreviewPlaysAndStopsByUrlAndCleanedTitle)
{
    const TrackViewModel model { QStringLiteral("Old Mill"), QString(), QStringLiteral("a/mill"), false };
    struct Case {
        AudioPreviewState state;
        bool playing;
    };
    // Only the first case meets all three conditions. Each of the others breaks exactly one: the
    // playing flag, then the title, then the url.
    const std::vector<Case> cases {
        { AudioPreviewState(QStringLiteral("a/mill"), QStringLiteral("Old Mill"), true), true },
        { AudioPreviewState(QStringLiteral("a/mill"), QStringLiteral("Old Mill"), false), false },
        { AudioPreviewState(QStringLiteral("a/mill"), QStringLiteral("Old #Mill"), true), false },
        { AudioPreviewState(QStringLiteral("b/mill"), QStringLiteral("Old Mill"), true), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Track::isPlaying(c.state, model), c.playing) << c.state.toString().toStdString();
    }

    makeBody();
    enterEditMode();
    makePreview(AudioPreviewKind::location);
    // The same string serves as the place of the preview file and as the url expected in the
    // preview state, which carries no ".wav".
    const QString battle = QStringLiteral("private/") + kBattleId + QStringLiteral("/music");
    placePreview(battle);
    SlotEditScreen& screen = show(SlotEditScreen::local(1, m_context, *m_preview));
    // The cast is needed to read glyph(). It gives null both for a missing button and for one of
    // another type, and the assertion below catches either.
    auto* play = qobject_cast<GlyphButton*>(
        screen.findChild<QAbstractButton*>(QStringLiteral("catalog_play_preview_LOC-BATTLE")));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->glyph(), QStringLiteral("play_circle_outline"));

    click(play);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_preview->state().isPlaying; }, 5000));
    EXPECT_EQ(m_preview->state().url, battle);
    EXPECT_EQ(m_preview->state().title, QStringLiteral("Name LOC-BATTLE"));
    // The state has changed, but the button follows it through events, so these are drained before
    // the glyph is read.
    tests::drainEvents();
    EXPECT_EQ(play->glyph(), QStringLiteral("pause_circle_outline"));

    // The second click uses the same pointer, so the button has to survive the change of state;
    // rebuilding it would leave the pointer dangling.
    click(play);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_preview->state().isPlaying; }, 5000));
    tests::drainEvents();
    EXPECT_EQ(play->glyph(), QStringLiteral("play_circle_outline"));
    // Exactly one of each proves that the second click stopped the preview and did not start it
    // again.
    EXPECT_EQ(m_added->count(QStringLiteral("AudioPreviewBloc:AudioPreviewPlayed")), 1);
    EXPECT_EQ(m_added->count(QStringLiteral("AudioPreviewBloc:AudioPreviewStopped")), 1);
}

TEST_F(CatalogScreensTest, MusicListMarksPlayingAndNextAndKeepsUntaggedMusic)
{
    // Both music assets refer to the same kVictory id and differ in their own id, so the rows can
    // be told apart only by their aliases.
    const auto music = [](const QString& id) {
        return std::make_shared<const MusicAsset>(fields(id, QStringLiteral("music")),
            UuidValue(kVictory.toString(QUuid::WithoutBraces)), std::nullopt, layers(1));
    };
    // Created directly because its only tag is the production code, which leaves it without a
    // universe. The lower-case name tests the sorting: by plain character codes "N" (78) would
    // come before "a" (97).
    waitForTask(m_aliases->create(Alias(AliasModel({ .name = QStringLiteral("anthem"),
                                            .tags = { QStringLiteral("aliasProductionCode=MUS-ANTHEM") } }),
        music(QStringLiteral("0d000000-0000-4000-8000-0000000000a1")))));
    // Music of another universe, which must not appear in the codes collected below.
    addAlias(QStringLiteral("MUS-COVE"), music(QStringLiteral("0d000000-0000-4000-8000-0000000000a2")),
        QStringLiteral("Land"));
    makeBody();
    MusicListScreen& list = show(new MusicListScreen(m_aliasRepository, m_context));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isLoading(); }, 5000));
    QStringList codes;
    for (const MusicAlias& row : list.rows()) {
        codes << row.aliasModel().aliasProductionCode();
    }
    // Untagged music stays; lower-cased order puts "anthem" before "Name ...".
    EXPECT_EQ(codes, (QStringList { QStringLiteral("MUS-ANTHEM"), QStringLiteral("MUS-VICTORY") }));

    list.tapRow(0);
    tests::drainEvents();
    EXPECT_EQ(
        m_added->count(QStringLiteral("PlaybackControlsBloc:PlaybackControlsMusicListMusicSelected")), 1);
    EXPECT_EQ(list.markOf(0), QStringLiteral("Next"));
    EXPECT_EQ(list.markOf(1), QString());
    tests::saveToGallery(tests::renderWidget(list, QSize(420, 640), 2), QStringLiteral("music_list_screen"));

    // The music that plays for the current situation wins over "Next".
    const auto anthem = waitForTask(m_aliasRepository->getAllMusicAliases());
    const auto found = std::find_if(anthem.begin(), anthem.end(), [](const MusicAlias& alias) {
        return alias.aliasModel().aliasProductionCode() == QStringLiteral("MUS-ANTHEM");
    });
    ASSERT_NE(found, anthem.end());
    const Situation& situation = playbackControlsFields(m_body->playbackControls().state()).situation;
    // Writes the selection straight into its holder, so no engine has to start any music. The
    // situation comes from the playback controls, so the entry belongs to the one that is current.
    m_body->musicSelection().setMusicSelection(
        MusicSelection::empty().withMusicForSituation(std::make_shared<Music>(*found), situation));
    tests::drainEvents();
    EXPECT_EQ(list.markOf(0), QStringLiteral("Playing"));
}

// Covers the grouping first, then the marks, which live in a holder shared with the fixture and
// keyed by row number, not by sound.
TEST_F(CatalogScreensTest, SoundListGroupsMarksByPositionAndDropsTheMarkOfAFailedSound)
{
    waitForTask(m_aliases->create(Alias(AliasModel({ .name = QStringLiteral("Name SND-LOOSE"),
                                            .tags = { QStringLiteral("aliasProductionCode=SND-LOOSE") } }),
        sound(QStringLiteral("0b000000-0000-4000-8000-0000000000a1"), QStringLiteral("gone"), kSwordHit))));
    makeBody();
    SoundListScreen& list = show(new SoundListScreen(m_body->soundSelection(), m_context));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isLoading(); }, 5000));
    // Only SND-RAIN and SND-SWORD belong to the sea. A list of a single universe has no headings.
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_TRUE(list.headings().isEmpty());

    // The loose sound shows only with the other universes, under "Unknown".
    m_context->includeOtherUniverses->setIncludeOtherUniverses(true);
    // Waits for the row count and not for the end of loading, because isLoading() could still be
    // false before the reload starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rows().size() == 3u; }, 5000));
    EXPECT_EQ(list.headings(), (QStringList { QStringLiteral("Sea"), QStringLiteral("Unknown") }));
    // By name alone SND-LOOSE would come before SND-RAIN. It stands last because the group order
    // outranks the name order.
    EXPECT_EQ(list.rows()[2].aliasModel().aliasProductionCode(), QStringLiteral("SND-LOOSE"));
    tests::saveToGallery(tests::renderWidget(list, QSize(420, 640), 2), QStringLiteral("sound_list_screen"));

    // Marks go by position: the search moves another sound onto the marked row.
    m_currentPlayingSoundList.addPlaying(0);
    tests::drainEvents();
    EXPECT_TRUE(list.isMarkedPlaying(0));
    list.setSearchText(QStringLiteral("rain"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rows().size() == 1u; }, 5000));
    EXPECT_EQ(list.rows()[0].aliasModel().aliasProductionCode(), QStringLiteral("SND-RAIN"));
    EXPECT_TRUE(list.isMarkedPlaying(0));
    // The mark was set by hand, so no playback will ever end and clear it; it is taken away before
    // the real taps.
    m_currentPlayingSoundList.removePlaying(0);
    list.setSearchText(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rows().size() == 3u; }, 5000));

    // A sound that cannot start loses its mark.
    list.tapRow(2);
    // Checked without draining events: the tap sets the mark at once, before the sound had a
    // chance to load or fail.
    EXPECT_TRUE(m_currentPlayingSoundList.state()->contains(2));
    // At most 50 steps of 100 ms, so 5 s in all, and the loop ends as soon as the mark has gone.
    // Whether it went or time ran out is decided by the check after it.
    for (int i = 0; i < 50 && m_currentPlayingSoundList.state()->contains(2); ++i) {
        advance(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(m_currentPlayingSoundList.state()->contains(2));
    EXPECT_FALSE(list.isMarkedPlaying(2));
    // Counted before the second tap below, so this is the press on row 2 alone.
    EXPECT_EQ(m_added->count(QStringLiteral("SoundSelectionBloc:SoundSelectionSoundListPressed")), 1);

    // One that plays keeps it until the engine reports it stopped.
    ASSERT_EQ(list.rows()[1].aliasModel().aliasProductionCode(), QStringLiteral("SND-SWORD"));
    list.tapRow(1);
    // A short step into the playback: the mark has to outlast the start, or the later check for
    // its absence would prove nothing.
    advance(std::chrono::milliseconds(30));
    EXPECT_TRUE(list.isMarkedPlaying(1));
    for (int i = 0; i < 20 && m_currentPlayingSoundList.state()->contains(1); ++i) {
        advance(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(list.isMarkedPlaying(1));
}

// An empty list says why: a search that matches nothing (the text shown as typed), a universe
// without sounds of its own while others have some, or no sound installed at all; where sounds
// are missing it points to the content update that brings them.
TEST_F(CatalogScreensTest, AnEmptySoundListSaysWhyAndWhereSoundsComeFrom)
{
    makeBody();
    SoundListScreen& list = show(new SoundListScreen(m_body->soundSelection(), m_context));
    // Both conditions matter, since the text may still be that of the previous state while a load
    // runs. On a timeout it returns false and the expectation prints the text that was really
    // there.
    const auto emptyShows = [&](const QString& text) {
        return QTest::qWaitFor([&] { return !list.isLoading() && list.emptyText() == text; }, 5000);
    };
    // Begins with a filled list, to show that the text stays empty as long as there are rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isLoading() && !list.rows().empty(); }, 5000));
    EXPECT_EQ(list.emptyText(), QString());

    // The tags make a difference visible: a text that was stripped or escaped would not match the
    // expected sentence.
    list.setSearchText(QStringLiteral("<b>gong</b>"));
    EXPECT_TRUE(emptyShows(QStringLiteral("No sound's name contains \u201C<b>gong</b>\u201D.")))
        << list.emptyText().toStdString();
    // Clears the search before the universe changes, so that the next message can only be about
    // the universe.
    list.setSearchText(QString());

    // Land has no sound here, while the sea still has two, which is the case of sounds existing
    // elsewhere.
    selectUniverse(QStringLiteral("Land"));
    EXPECT_TRUE(emptyShows(QString::fromLatin1(SoundListScreen::kNoUniverseSoundsText)))
        << list.emptyText().toStdString();
    tests::saveToGallery(
        tests::renderWidget(list, QSize(420, 640), 2), QStringLiteral("sound_list_screen_empty"));

    // With both sounds gone no universe has any, so the message must change although Land stays
    // selected.
    waitForTask(m_aliases->bulkDelete({ QStringLiteral("SND-SWORD"), QStringLiteral("SND-RAIN") }));
    list.setSearchText(QString());
    EXPECT_TRUE(emptyShows(QString::fromLatin1(SoundListScreen::kNoSoundsText)))
        << list.emptyText().toStdString();
}

// The marks outlive the list, because their holder belongs to the fixture. A failure that arrives
// when no list is there to handle it must therefore still clear the mark.
TEST_F(CatalogScreensTest, ASoundListFailureReportedAfterTheListClosedLeavesNoMarkOnTheNextOpening)
{
    waitForTask(m_aliases->create(Alias(AliasModel({ .name = QStringLiteral("Name SND-LOOSE"),
                                            .tags = { QStringLiteral("aliasProductionCode=SND-LOOSE") } }),
        sound(QStringLiteral("0b000000-0000-4000-8000-0000000000a1"), QStringLiteral("gone"),
            QUuid(QStringLiteral("0b000000-0000-4000-8000-0000000000ff"))))));
    makeBody();
    // Switched on before the list is made, so that the loose sound is in reach as the third row.
    m_context->includeOtherUniverses->setIncludeOtherUniverses(true);
    SoundListScreen& list = show(new SoundListScreen(m_body->soundSelection(), m_context));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.rows().size() == 3u; }, 5000));
    ASSERT_EQ(list.rows()[2].aliasModel().aliasProductionCode(), QStringLiteral("SND-LOOSE"));

    // Neither the sound's model file nor its page exists: its load fails once the list has gone.
    list.tapRow(2);
    // Destroys the list right after the tap, with the mark still set and the load not yet failed.
    m_screen.reset();
    tests::drainEvents();
    // Waits for the error state and not for the mark, since only the error proves that the failure
    // was reported. The limit is again 50 steps of 100 ms.
    for (int i = 0; i < 50 && !std::holds_alternative<SoundSelectionError>(m_body->soundSelection().state());
         ++i) {
        advance(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(std::holds_alternative<SoundSelectionError>(m_body->soundSelection().state()));

    // Opens over the same sound selection, which already stands in its error state, so the new
    // list sees no fresh failure that could clear the mark.
    SoundListScreen& again = show(new SoundListScreen(m_body->soundSelection(), m_context));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.rows().size() == 3u; }, 5000));
    // Looks at the shared holder as well as at the row, so a mark merely hidden by the list would
    // still be found.
    EXPECT_FALSE(m_currentPlayingSoundList.state()->contains(2));
    EXPECT_FALSE(again.isMarkedPlaying(2));
}

} // namespace
} // namespace sonorell::testing
