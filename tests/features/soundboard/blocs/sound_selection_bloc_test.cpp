// One-shot sounds from the sound buttons and the sound list on installed content and the engine
// stand-in.
#include "support/installed_content_fixture.h"
#include "support/qt_printers.h"
#include "support/usage_recorder.h"

#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/entities/sound.h"
#include "common/repositories/asset_metadata/sound_asset_metadata_repository.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "features/soundboard/blocs/sound_selection/sound_selection_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"

namespace sonorell::testing {
namespace {

using namespace installed;
using Playbacks = QList<std::shared_ptr<KesaPagePlayback>>;

// A tap that starts a playback records this line once, so the tests compare the whole usage record
// with as many copies of it as they expect triggers.
const QString kSwordUsage = QStringLiteral("SoundSelected|Name SND-SWORD (APC:SND-SWORD)");
// The sword's page plays about 500 ms; this lets every playback end and report.
constexpr std::uint32_t kUntilStopped = 800;

// Builds the bloc over a repository that holds a single sound, the sword, configured on button 3.
// Tests that need its page in the engine before the first tap call loadSwordPage themselves.
class SoundSelectionBlocTest : public InstalledContentFixture {
protected:
    void SetUp() override
    {
        InstalledContentFixture::SetUp();
        // The recorder is registered before the bloc exists, so reports from a test's first tap
        // already land in m_usage.
        UsageTracker::instance().registerApplication(m_usage);
        m_repository = std::make_shared<SoundAssetMetadataRepository>(
            std::make_shared<DbSoundAssetDataProvider>(db()), m_aliases);
        load();
        run(m_repository->loadSounds({ SoundConfig(QStringLiteral("SND-SWORD"), 3) }));
        // A failed ASSERT here leaves SetUp and GoogleTest then skips the test body, so first() is
        // never called on an empty list. TearDown still runs, with m_bloc null.
        ASSERT_EQ(m_repository->sounds().size(), 1);
        m_sword = m_repository->sounds().first();
        m_bloc = std::make_unique<SoundSelectionBloc>(m_playing, m_selection, m_repository);
    }

    void TearDown() override
    {
        // The bloc has to end before the base fixture is torn down. Left to the member destructor
        // it would live on until after that.
        m_bloc.reset();
        InstalledContentFixture::TearDown();
    }

    void loadSwordPage()
    {
        // The inner run resolves the page locations for the sword's content id and the outer one
        // waits for the reload, so the page is ready when this returns.
        EXPECT_TRUE(run(m_repository->reloadPages(run(m_repository->getPageLocations({ kSwordId })))));
    }

    // Delivers an event and then gives the engine several turns of zero length, so a chain of
    // load, report and trigger can finish without using up any of the playing time that the tests
    // measure.
    void add(SoundSelectionEvents event)
    {
        m_bloc->add(std::move(event));
        // Loads run on engine reports.
        for (int i = 0; i < 10; ++i) {
            advance(0);
        }
    }

    QStringList destroyLines() const
    {
        // The filter leaves out the level and the class tag, so a destroy logged with the same
        // words by another class would also be counted.
        return m_log->lines().filter(QStringLiteral("destroyPlayback sound "));
    }

    std::shared_ptr<RecordingApplication> m_usage = std::make_shared<RecordingApplication>();
    std::shared_ptr<SoundAssetMetadataRepository> m_repository;
    std::shared_ptr<Sound> m_sword;
    // Both cubits are handed to the bloc and are therefore declared before it: members are
    // destroyed in reverse order, so they outlive it even without the reset in TearDown.
    CurrentPlayingSoundListCubit m_playing;
    SoundPlaybackSelectionCubit m_selection;
    std::unique_ptr<SoundSelectionBloc> m_bloc;
};

TEST_F(SoundSelectionBlocTest, AnEmptyButtonDoesNothingAndReportsNothing)
{
    loadSwordPage();
    // Selections compare by identity, so the equality check below fails even if the bloc only
    // writes an unchanged value into a slot.
    const SoundPlaybackSelection before = m_selection.state();
    const int created = calls("KesaPlaybackStack_CreatePlayback");
    add(SoundSelectionSoundButtonPressed(5));
    EXPECT_EQ(calls("KesaPlaybackStack_CreatePlayback"), created);
    EXPECT_TRUE(m_usage->record.isEmpty());
    EXPECT_EQ(m_selection.state(), before);
    EXPECT_TRUE(std::holds_alternative<SoundSelectionInitial>(m_bloc->state()));
}

// The pool of one sound holds at most five playbacks. A sixth tap while all five sound has to
// reuse the oldest, yet it still counts as a use of its own.
TEST_F(SoundSelectionBlocTest, SixQuickTapsMakeFivePlaybacksAndDestroyEachWhenStoppedWithoutTheList)
{
    loadSwordPage();
    // The list mark has the same number as the button on purpose: a bloc that took a button index
    // for a list position would clear it when the playbacks stop.
    m_playing.addPlaying(3);
    const int created = calls("KesaPlaybackStack_CreatePlayback");
    Playbacks tapped;
    for (int i = 0; i < 6; ++i) {
        add(SoundSelectionSoundButtonPressed(3));
        tapped << m_selection.state().playbacks()[3];
        // The 10 ms steps give the playbacks different ages, so there is a definite oldest one.
        // Six steps add up to 60 ms, far less than the page's length, so all five still sound
        // afterwards.
        advance(10);
    }
    EXPECT_EQ(calls("KesaPlaybackStack_CreatePlayback"), created + 5);
    EXPECT_EQ(m_sword->allPlaybacks().size(), 5);
    EXPECT_EQ(tapped[5], tapped[0]) << "the sixth tap re-triggers the oldest";
    // The set drops equal pointers, so a size of five proves that the first five taps got five
    // different playbacks.
    EXPECT_EQ(QSet<KesaPagePlayback*>(
                  { tapped[0].get(), tapped[1].get(), tapped[2].get(), tapped[3].get(), tapped[4].get() })
                  .size(),
        5);
    EXPECT_EQ(m_usage->record, QStringList(6, kSwordUsage));
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(tapped[i]->state(), KesaPlaybackState::stopped);
    }

    advance(kUntilStopped);
    EXPECT_TRUE(m_sword->allPlaybacks().isEmpty());
    for (const auto& playback : tapped) {
        EXPECT_FALSE(playback->isValid());
    }
    QStringList expected;
    // Each tap watches its playback: the re-triggered oldest one is seen stopped by two watches.
    for (int i = 0; i < 6; ++i) {
        expected << QStringLiteral("A D: [C:SoundSelectionBloc] destroyPlayback sound ")
                + QString::number(tapped[i]->handle());
    }
    QStringList seen = destroyLines();
    // The order in which the playbacks stop is not part of the rule, so both lists are sorted. The
    // handle of the re-triggered playback must appear twice, which a comparison as sets would
    // hide.
    seen.sort();
    expected.sort();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(*m_playing.state(), QSet<int>({ 3 })) << "a button playback touched the list";
    // The watches finish through the event loop, so pending events are delivered before the count
    // is read.
    tests::drainEvents();
    EXPECT_EQ(m_bloc->watchCount(), 0u) << "a watch outlived its stream";
    EXPECT_TRUE(std::holds_alternative<SoundSelectionInitial>(m_bloc->state()));
}

TEST_F(SoundSelectionBlocTest, AListTapLoadsThePageThenPlaysAndClearsItsMarkWhenStopped)
{
    // A second Sound made from the sword's alias has no page yet, unlike the repository's own
    // object, so the tap has to load the page before it can play.
    const auto listed = Sound::fromAlias(m_sword->alias());
    ASSERT_EQ(listed->page(), nullptr);
    const SoundPlaybackSelection selection = m_selection.state();
    m_playing.addPlaying(4);
    // Position 9 stands for another sound that is still playing. Only mark 4, the position given
    // with the tap, may be cleared when this playback stops.
    m_playing.addPlaying(9);
    add(SoundSelectionSoundListPressed(listed, 4));

    ASSERT_NE(listed->page(), nullptr);
    EXPECT_TRUE(listed->page()->loaded());
    const Playbacks pool = listed->allPlaybacks();
    ASSERT_EQ(pool.size(), 1);
    // The shared pointer keeps the playback object readable after the sound has dropped it from
    // its pool, which the checks on validity and handle below depend on.
    const auto playback = pool.first();
    advance(30);
    EXPECT_EQ(playback->state(), KesaPlaybackState::playing);
    EXPECT_EQ(m_usage->record, QStringList { kSwordUsage });
    EXPECT_EQ(*m_playing.state(), QSet<int>({ 4, 9 }));

    advance(kUntilStopped);
    EXPECT_EQ(*m_playing.state(), QSet<int>({ 9 }));
    EXPECT_FALSE(playback->isValid());
    EXPECT_TRUE(listed->allPlaybacks().isEmpty());
    EXPECT_EQ(destroyLines(),
        QStringList { QStringLiteral("A D: [C:SoundSelectionBloc] destroyPlayback sound ")
            + QString::number(playback->handle()) });
    EXPECT_EQ(m_selection.state(), selection) << "a list sound took a button";
}

TEST_F(SoundSelectionBlocTest, AFailedListTriggerGivesTheErrorStateAndLogsIt)
{
    // This sound is put together by hand instead of coming from the repository. Its trigger fails
    // while the pages are loaded, before a playback exists and before a use is reported.
    const auto missing = Sound::create(SoundConfig(QStringLiteral("S-GONE"), 12),
        SoundAlias::fromAlias(Alias(aliasModel(QStringLiteral("S-GONE")),
            sound(
                QStringLiteral("0b000000-0000-4000-8000-0000000000ff"), QStringLiteral("gone"), kSwordHit))));
    add(SoundSelectionSoundListPressed(missing, 2));

    // The check must be fatal, because std::get on a variant that holds another state throws.
    ASSERT_TRUE(std::holds_alternative<SoundSelectionError>(m_bloc->state()));
    // No stop will come for it: the position is reported for whoever marked it playing.
    EXPECT_EQ(std::get<SoundSelectionError>(m_bloc->state()).listIndex, 2);
    const QStringList errors = m_log->lines().filter(QStringLiteral("[S:"));
    // One failure gives one error line. The whole log is printed when the count differs, since the
    // filtered list alone would not show what happened instead.
    ASSERT_EQ(errors.size(), 1) << m_log->lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("A E: [Sound] [S:")))
        << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("] Engine error (loadPages): ")))
        << errors.first().toStdString();
    EXPECT_TRUE(m_usage->record.isEmpty());

    // A later success leaves the error state in place.
    loadSwordPage();
    add(SoundSelectionSoundButtonPressed(3));
    EXPECT_NE(m_selection.state().playbacks()[3], nullptr);
    EXPECT_TRUE(std::holds_alternative<SoundSelectionError>(m_bloc->state()));
}

// Closing ends the bloc's interest in its playbacks but not the playbacks: the sound plays out in
// the engine, and nobody destroys it afterwards.
TEST_F(SoundSelectionBlocTest, ClosingCancelsTheWatchesOfPlaybacksStillSounding)
{
    loadSwordPage();
    add(SoundSelectionSoundButtonPressed(3));
    const auto playback = m_selection.state().playbacks()[3];
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(m_bloc->watchCount(), 1u);
    m_bloc->close();
    EXPECT_EQ(m_bloc->watchCount(), 0u);

    // This runs past the natural end of the page, when a watch that was still active would have
    // destroyed the playback and logged it.
    advance(kUntilStopped);
    EXPECT_EQ(playback->state(), KesaPlaybackState::stopped);
    EXPECT_TRUE(playback->isValid()) << "a closed holder destroyed a playback";
    EXPECT_TRUE(destroyLines().isEmpty());
}

} // namespace
} // namespace sonorell::testing
