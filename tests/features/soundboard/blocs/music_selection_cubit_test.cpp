// The music chosen per situation and its value holder: every new selection is published, also one
// naming the same music, and nothing after close.
#include "common/entities/entity_fixture.h"
#include "support/log_capture.h"

#include "common/entities/music.h"
#include "common/repositories/situation/situation_repository.h"
#include "features/soundboard/blocs/music_selection_cubit.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// Hands the cubit a chain of selections, each built by copying the previous one with the music of
// one situation replaced. A listener collects what the cubit publishes, and the event loop is
// drained before the collected list is read. The closing part checks that a late selection leaves
// both the list and the state alone and is only logged.
const Situation& situation(const char* id)
{
    static const SituationRepository repository;
    return *repository.situationWithId(QString::fromLatin1(id));
}

// Every call makes a new object, even for the same code. The expectations compare pointers, so the
// test creates the theme once and reuses it.
std::shared_ptr<Music> music(const QString& code)
{
    return std::make_shared<Music>(typedAlias<MusicAlias>(code, code,
        MusicAsset(variant(QStringLiteral("0e000000-0000-4000-8000-000000000001"), QStringLiteral("tracks")),
            UuidValue(QStringLiteral("44444444-5555-4666-8777-888888888801")), std::nullopt, {})));
}

TEST(MusicSelectionCubitTest, EachSituationKeepsItsMusicAndEveryNewSelectionIsPublished)
{
    tests::InitialisedLogCapture log;
    MusicSelectionCubit cubit;
    std::vector<MusicSelection> published;
    const auto subscription
        = cubit.listen([&](const MusicSelection& selection) { published.push_back(selection); });
    const auto theme = music(QStringLiteral("MUS-THEME"));

    const MusicSelection first = cubit.state().withMusicForSituation(theme, situation("relaxed"));
    const MusicSelection second = first.withMusicForSituation(nullptr, situation("combat"));
    cubit.setMusicSelection(first);
    cubit.setMusicSelection(second);
    // The theme is already set for relaxed here, so this copy has the same content as the second
    // selection and must still arrive as a third publication.
    cubit.setMusicSelection(second.withMusicForSituation(theme, situation("relaxed")));
    tests::drainEvents();
    ASSERT_EQ(published.size(), 3u) << "compared by identity, not by content";
    EXPECT_EQ(published[2].musicForSituation(situation("relaxed")), theme);
    EXPECT_EQ(published[2].musicForSituation(situation("combat")), nullptr);
    // Combat was set to null explicitly while mystical was never set; both read as null.
    EXPECT_EQ(published[2].musicForSituation(situation("mystical")), nullptr);
    EXPECT_EQ(first.musicForSituation(situation("combat")), nullptr) << "a selection never changes";
    EXPECT_EQ(MusicSelection::empty().musicForSituation(situation("relaxed")), nullptr);

    cubit.close();
    cubit.setMusicSelection(MusicSelection::empty());
    tests::drainEvents();
    EXPECT_EQ(published.size(), 3u);
    EXPECT_EQ(cubit.state(), published[2]);
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Tried to emit")),
        QStringList { QString::fromUtf8("[MusicSelection] Tried to emit after close — ignored") });
}

} // namespace
} // namespace sonorell::testing
