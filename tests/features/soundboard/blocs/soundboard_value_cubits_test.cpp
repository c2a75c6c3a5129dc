// The soundboard's small value holders: rounding, scenes taken over only with the apply flag,
// toggles, identity-compared collections and the "Now Playing" line.
#include "common/entities/entity_fixture.h"
#include "features/soundboard/blocs/scene_state_source.h"
#include "support/engine_fixture.h"
#include "support/stack_fixture.h"

#include "common/entities/music.h"
#include "common/repositories/situation/situation_repository.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// Taking Fields lets a test name just the parameters it cares about and leave the others at their
// defaults. The same scene object is both the only list entry and the selected one.
SceneStates selectedScene(Parameters::Fields fields, bool apply = true)
{
    const auto scene = std::make_shared<const SceneConfig>(
        UuidValue(QStringLiteral("5c000000-0000-1000-8000-000000000001")), QStringLiteral("Storm"), 0,
        Parameters(std::move(fields)), MicroDateTime());
    return SceneSelectedState({ scene }, Preset(PresetData(PresetData::Fields {})), scene, apply);
}

TEST(IntensityCubitTest, KeepsTwoDecimalsAndIgnoresChangesAfterClose)
{
    // The source is declared before the cubit that gets a reference to it, so it is destroyed
    // after it. The other tests here keep the same order.
    SceneStateSource scenes;
    IntensityCubit intensity(scenes, 0.5);
    int published = 0;
    const auto subscription = intensity.listen([&](double) { ++published; });

    // Two decimals are kept by rounding, not by cutting off: 0.456 becomes 0.46. The next value,
    // 0.4649, also rounds to 0.46 and so equals the current state.
    intensity.setIntensity(0.456);
    EXPECT_DOUBLE_EQ(intensity.state(), 0.46);
    intensity.setIntensity(0.4649);
    // Events are drained only after both calls, so a second publication would have arrived by the
    // time the count is compared.
    tests::drainEvents();
    EXPECT_EQ(published, 1) << "0.4649 rounds to the current 0.46";

    intensity.close();
    intensity.setIntensity(0.9);
    EXPECT_DOUBLE_EQ(intensity.state(), 0.46);
}

// One applied or unapplied scene and the value that each cubit should hold afterwards. The
// situation is the name stored in the scene, while expectedSituation is a repository id, and the
// two can differ.
struct SceneCase {
    const char* name;
    const char* situation;
    const char* mood;
    bool apply;
    const char* expectedSituation;
    int expectedButton;
    int expectedMood;
    double expectedIntensity;
    int expectedLocalButton;
};

class SceneFollowingTest : public ::testing::TestWithParam<SceneCase> { };

TEST_P(SceneFollowingTest, TakesTheScenesValuesOnlyWhenItIsApplied)
{
    const SceneCase& c = GetParam();
    const SituationRepository situations;
    SceneStateSource scenes;
    // These starting values are the ones the NotApplied case expects back: relaxed, button 0,
    // local button -1, intensity 0.5 and mood 0.
    SituationCubit situation(situations, scenes, QStringLiteral("relaxed"));
    SituationButtonCubit button(situations, scenes, *situation.state());
    LocalButtonCubit local(scenes, -1);
    IntensityCubit intensity(scenes, 0.5);
    MoodCubit mood(scenes, 0);

    // Button index 4 and intensity 0.734 are the same for all cases. An applied scene therefore
    // gives local button 4 and the rounded 0.73, whatever its situation and mood are.
    scenes.emitState(selectedScene({ .buttonIndex = 4,
                                       .situation = QString::fromLatin1(c.situation),
                                       .mood = QString::fromLatin1(c.mood),
                                       .intensity = 0.734 },
        c.apply));
    tests::drainEvents();

    EXPECT_EQ(situation.state()->id(), QString::fromLatin1(c.expectedSituation));
    // This compares pointers, not contents: the cubit has to pass on the repository's object, so a
    // copy with the same id would fail.
    EXPECT_EQ(situation.state(), situations.situationWithId(QString::fromLatin1(c.expectedSituation)))
        << "the repository's own object";
    EXPECT_EQ(button.state(), c.expectedButton);
    EXPECT_EQ(local.state(), c.expectedLocalButton);
    EXPECT_DOUBLE_EQ(intensity.state(), c.expectedIntensity);
    EXPECT_EQ(mood.state(), c.expectedMood);
    EXPECT_FALSE(mood.getMoodLabel(*situation.state()).isEmpty());
}

// Scene names are mapped to ids, so "action" gives combat on button 1 and "suspense" gives
// mystical on button 2. Moods match regardless of case. The unknown "picnic" ends at relaxed, and
// the unknown "gloomy" at mood 1, which differs from the starting mood 0 and so shows that a
// fallback was taken.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneFollowingTest,
    ::testing::Values(SceneCase { "Action", "action", "BRIGHT", true, "combat", 1, 2, 0.73, 4 },
        SceneCase { "Suspense", "suspense", "dark", true, "mystical", 2, 0, 0.73, 4 },
        SceneCase { "UnknownNameAndMood", "picnic", "gloomy", true, "relaxed", 0, 1, 0.73, 4 },
        SceneCase { "NotApplied", "action", "bright", false, "relaxed", 0, 0, 0.5, -1 }),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

TEST(SceneFollowingTest, NothingIsTakenAfterClose)
{
    const SituationRepository situations;
    SceneStateSource scenes;
    SituationCubit situation(situations, scenes, QStringLiteral("relaxed"));
    situation.close();
    // The apply flag is left at its default of true, so only the close can explain why relaxed
    // stays.
    scenes.emitState(selectedScene({ .situation = QStringLiteral("combat") }));
    tests::drainEvents();
    EXPECT_EQ(situation.state()->id(), QStringLiteral("relaxed"));
}

// Index 0 is Dark, 1 is Neutral and 2 is Bright. Each index is asked for with a different
// situation, yet the plain label comes back.
TEST(MoodCubitTest, LabelsFollowTheIndexWhateverTheSituation)
{
    const SituationRepository situations;
    SceneStateSource scenes;
    MoodCubit mood(scenes, 1);
    EXPECT_EQ(
        mood.getMoodLabel(*situations.situationWithId(QStringLiteral("combat"))), QStringLiteral("Neutral"));
    mood.setMood(0);
    EXPECT_EQ(
        mood.getMoodLabel(*situations.situationWithId(QStringLiteral("relaxed"))), QStringLiteral("Dark"));
    mood.setMood(2);
    EXPECT_EQ(
        mood.getMoodLabel(*situations.situationWithId(QStringLiteral("mystical"))), QStringLiteral("Bright"));
}

// Both holders have two values, so a second toggle has to lead back to the start: playlist for the
// repeat mode and false for the favourite.
TEST(ToggleCubitsTest, RepeatModeAndFavouriteReturnAfterTwoToggles)
{
    MusicRepeatModeCubit repeat;
    EXPECT_TRUE(repeat.isPlaylist());
    repeat.toggle();
    EXPECT_EQ(repeat.state(), MusicRepeatMode::single);
    EXPECT_EQ(enumText(repeat.state()), QStringLiteral("MusicRepeatMode.single"));
    repeat.toggle();
    EXPECT_TRUE(repeat.isPlaylist());

    FavoriteCubit favorite;
    favorite.toggle();
    EXPECT_TRUE(favorite.state());
    favorite.toggle();
    EXPECT_FALSE(favorite.state());
}

// Unlike the intensity, these holders compare collections by identity. A change builds a new
// collection, and listeners that still hold the old one never see it altered.
TEST(CollectionCubitsTest, EveryNewCollectionIsPublishedAndOldValuesStayUntouched)
{
    CurrentPlayingSoundListCubit playing;
    int published = 0;
    const auto subscription = playing.listen([&](const auto&) { ++published; });
    playing.addPlaying(3);
    // The copied pointer keeps this set for the last check: if removePlaying edited the set in
    // place, 3 would vanish from it too.
    const auto withThree = playing.state();
    playing.addPlaying(3);
    // Position 7 was never marked, yet removing it publishes as well, which makes three
    // publications: two adds and this one.
    playing.removePlaying(7);
    tests::drainEvents();
    EXPECT_EQ(published, 3) << "each call publishes a new set, even with the same content";
    EXPECT_EQ(*playing.state(), QSet<int>({ 3 }));

    playing.removePlaying(3);
    EXPECT_TRUE(playing.state()->isEmpty());
    EXPECT_EQ(*withThree, QSet<int>({ 3 }));

    SoundPlaybackSelectionCubit selection;
    const SoundPlaybackSelection before = selection.state();
    // Slot 11 is the last one. Index 12 is already out of range and throws instead of being
    // ignored or enlarging the selection.
    selection.setPlayback(11, nullptr);
    EXPECT_FALSE(selection.state() == before) << "a new selection even for an unchanged slot";
    EXPECT_THROW(selection.setPlayback(12, nullptr), std::out_of_range);
}

// Builds a complete music object in which only the name and the comment vary, as these alone
// decide the title. The ids, tags and asset are the same for each case.
std::shared_ptr<const Music> music(const QString& name, std::optional<QString> comment)
{
    AliasModel model({ .name = name,
        .comment = std::move(comment),
        .tags = { QStringLiteral("aliasProductionCode=MUS-1") },
        .assetVariantProductionCode = QStringLiteral("PC-MUS-1") });
    return std::make_shared<const Music>(MusicAlias::fromAlias(Alias(std::move(model),
        std::make_shared<const MusicAsset>(MusicAsset(
            variant(QStringLiteral("0e000000-0000-4000-8000-000000000001"), QStringLiteral("tracks")),
            UuidValue(QStringLiteral("44444444-5555-4666-8777-888888888801")), std::nullopt, {})))));
}

// The comment can be absent (std::nullopt) or present but empty (QString()). Both have to lead to
// the name being shown.
struct TitleCase {
    const char* name;
    std::optional<QString> comment;
    const char* expected;
};

class MusicInfoDisplayTest : public ::testing::TestWithParam<TitleCase> { };

TEST_P(MusicInfoDisplayTest, ShowsTheCommentElseTheNameAndClearsOnStop)
{
    const TitleCase& c = GetParam();
    MusicInfoDisplayBloc display;
    const Preset preset(PresetData(PresetData::Fields { .defaultDisplayName = QStringLiteral("Harbour") }));

    display.add(MusicInfoDisplayChanged(preset, music(QStringLiteral("Sea Shanty"), c.comment)));
    tests::drainEvents();
    // The pointer leads into the bloc's current state, so the text has to be read before the stop
    // event replaces that state.
    const auto* playing = std::get_if<MusicInfoDisplayPlayingState>(&display.state());
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->text, QString::fromUtf8(c.expected));

    display.add(MusicInfoDisplayStopped());
    tests::drainEvents();
    EXPECT_TRUE(std::holds_alternative<MusicInfoDisplayEmptyState>(display.state()));
}

INSTANTIATE_TEST_SUITE_P(Titles, MusicInfoDisplayTest,
    ::testing::Values(TitleCase { "NoComment", std::nullopt, "Now Playing: Sea Shanty - Preset: Harbour" },
        TitleCase { "EmptyComment", QString(), "Now Playing: Sea Shanty - Preset: Harbour" },
        TitleCase {
            "Comment", QStringLiteral("Storm at sea"), "Now Playing: Storm at sea - Preset: Harbour" }),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// Checks that the cubit follows one playback at a time, with state reports posted by hand instead
// of waiting for the engine to play.
class PlaybackStateCubitTest : public StackFixture { };

TEST_F(PlaybackStateCubitTest, FollowsOnePlaybackAndSwitchesToTheNextsCurrentState)
{
    PlaybackStateCubit cubit(nullptr);
    EXPECT_EQ(cubit.state(), KesaPlaybackState::stopped);

    const auto stack = createStack(QStringLiteral("locals"));
    loadPages(*stack, QStringLiteral("forest.kesamodel"), { kRelaxed, kAction });
    const auto first = playbackOf(stack, kRelaxed);
    const auto second = playbackOf(stack, kAction);
    // The second playback is already playing before the cubit knows it, so after the switch the
    // cubit can get that state only by reading it, not from a new report.
    postStateReport(*stack, second->handle(), KesaPlaybackState::playing, false);
    tests::drainEvents();

    cubit.setPlayback(first);
    postStateReport(*stack, first->handle(), KesaPlaybackState::starting, false);
    tests::drainEvents();
    EXPECT_EQ(cubit.state(), KesaPlaybackState::starting);

    cubit.setPlayback(second);
    EXPECT_EQ(cubit.state(), KesaPlaybackState::playing) << "the new playback's state at once";
    // This late report belongs to the playback that was replaced. Had the old subscription
    // survived, the cubit would now show stopping.
    postStateReport(*stack, first->handle(), KesaPlaybackState::stopping, false);
    tests::drainEvents();
    EXPECT_EQ(cubit.state(), KesaPlaybackState::playing) << "the previous playback is no longer followed";

    // Without a playback there is nothing to follow, and the state falls back to stopped at once,
    // with no event to wait for.
    cubit.setPlayback(nullptr);
    EXPECT_EQ(cubit.state(), KesaPlaybackState::stopped);
}

} // namespace
} // namespace sonorell::testing
