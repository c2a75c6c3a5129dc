/*
 * Checks that every slider box added to the holder puts one band in its list and publishes one
 * state, and that a box which is gone by the time it is asked for changes neither list nor state.
 */
#include "support/log_capture.h"

#include "common/blocs/sys_gesture_exclusion/sys_gesture_exclusion_bloc.h"

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// The key is a function that yields the box only when it is called; an empty optional means there
// is no box.
SysGestureExclusionKey boxAt(QRectF rect, double ratio)
{
    return [rect, ratio]() -> std::optional<SysGestureExclusionBox> {
        return SysGestureExclusionBox { rect, ratio };
    };
}

TEST(SysGestureExclusionBloc, AddsTheBandOfEachSliderToOneGrowingList)
{
    SysGestureExclusionBloc bloc;
    int published = 0;
    auto subscription = bloc.listen([&published](const SysGestureExclusionStates& state) {
        EXPECT_TRUE(std::holds_alternative<SysGestureExclusionSet>(state));
        ++published;
    });
    bloc.add(SysGestureExclusionAdded(boxAt({ 100, 200, 300, 20 }, 1.5)));
    tests::drainEvents();
    ASSERT_EQ(bloc.rects().size(), 1);
    // The band starts at the left edge and adds 40 above and below before scaling: right (100 +
    // 300) * 1.5 = 600, top (200 - 40) * 1.5 = 240, bottom (220 + 40) * 1.5 = 390.
    EXPECT_EQ(bloc.rects()[0], (GestureExclusionRect { 0, 240, 600, 390 }));

    // The same box again is a second band: the list only grows.
    bloc.add(SysGestureExclusionAdded(boxAt({ 100, 200, 300, 20 }, 1.5)));
    bloc.add(SysGestureExclusionAdded(boxAt({ 0, 10, 50, 36 }, 1)));
    tests::drainEvents();
    ASSERT_EQ(bloc.rects().size(), 3);
    // The top is 10 - 40 = -30: it is not cut off at zero.
    EXPECT_EQ(bloc.rects()[2], (GestureExclusionRect { 0, -30, 50, 86 }));
    EXPECT_EQ(published, 3);
    const auto& state = std::get<SysGestureExclusionSet>(bloc.state());
    EXPECT_EQ(state.rects->size(), 3);
}

TEST(SysGestureExclusionBloc, ABoxNoLongerThereChangesNothing)
{
    tests::InitialisedLogCapture log(true);
    SysGestureExclusionBloc bloc;
    bloc.add(
        SysGestureExclusionAdded([]() -> std::optional<SysGestureExclusionBox> { return std::nullopt; }));
    tests::drainEvents();
    EXPECT_TRUE(std::holds_alternative<SysGestureExclusionInitial>(bloc.state()));
    EXPECT_TRUE(bloc.rects().isEmpty());
    EXPECT_EQ(log.messagesContaining(QStringLiteral("Slider is not in hierarchy yet")).size(), 1);
}

} // namespace
} // namespace sonorell::testing
