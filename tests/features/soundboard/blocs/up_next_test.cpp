// What the music list shows as the next music, playing and not.
#include "features/soundboard/blocs/playback_controls/up_next.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// The inputs of one call and the code expected from it. For the optional fields std::nullopt means
// nothing is current, nothing is picked, or nothing comes next.
struct UpNextCase {
    const char* name;
    bool playing;
    QStringList items;
    std::optional<QString> current;
    std::optional<QString> selection;
    std::optional<QString> expected;
};

class UpNextTest : public ::testing::TestWithParam<UpNextCase> { };

TEST_P(UpNextTest, FollowsThePlaylistWhilePlayingAndThePickOtherwise)
{
    const UpNextCase& c = GetParam();
    EXPECT_EQ(upNextMusicAliasProductionCode(c.playing, c.items, c.current, c.selection), c.expected);
}

const QStringList kItems { "A", "B", "C" };

// While playing, the item after the current one is next: B gives C, and the last item C wraps
// round to A. A current item outside the list, or none at all, gives no next. When stopped, the
// pick C wins over the current A; without a pick the first item is next, even though B is current.
INSTANTIATE_TEST_SUITE_P(Cases, UpNextTest,
    ::testing::Values(UpNextCase { "PlayingMiddle", true, kItems, "B", "C", "C" },
        UpNextCase { "PlayingWrapsFromTheLast", true, kItems, "C", std::nullopt, "A" },
        UpNextCase { "PlayingCurrentNotListed", true, kItems, "Z", std::nullopt, std::nullopt },
        UpNextCase { "PlayingNoCurrent", true, kItems, std::nullopt, std::nullopt, std::nullopt },
        UpNextCase { "PlayingEmptyList", true, {}, "A", std::nullopt, std::nullopt },
        UpNextCase { "StoppedWithPick", false, kItems, "A", "C", "C" },
        UpNextCase { "StoppedFirstItem", false, kItems, "B", std::nullopt, "A" },
        UpNextCase { "StoppedEmptyList", false, {}, std::nullopt, std::nullopt, std::nullopt }),
    [](const ::testing::TestParamInfo<UpNextCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::testing
