/*
 * Tests that bindState passes a holder's new states to a callback for as long as both the widget
 * and the holder live. States arrive through the event loop, so each test drains events before it
 * looks at the results.
 */
#include "common/blocs/switch_cubit.h"
#include "common/widgets/binding/state_binding.h"
#include "support/log_capture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace sonorell;

TEST(StateBinding, FollowsTheHolderWhileTheWidgetLives)
{
    SwitchCubit holder(-1);
    auto widget = std::make_unique<QWidget>();
    std::vector<int> all;
    std::vector<int> rising;
    bindState<SwitchCubit>(*widget, holder, [&](int value) { all.push_back(value); });
    bindState<SwitchCubit>(
        *widget, holder, [&](int value) { rising.push_back(value); },
        [](int previous, int next) { return next > previous; });

    // From -1 the steps are up, down and up, so the filter lets 1 and 2 through. The initial -1 is
    // not reported.
    holder.set(1);
    holder.set(0);
    holder.set(2);
    tests::drainEvents();
    EXPECT_EQ(all, (std::vector<int> { 1, 0, 2 }));
    EXPECT_EQ(rising, (std::vector<int> { 1, 2 }));

    widget.reset();
    holder.set(5);
    tests::drainEvents();
    EXPECT_EQ(all.size(), 3U);
}

TEST(StateBinding, OutlivesItsHolderSafely)
{
    auto holder = std::make_unique<SwitchCubit>(0);
    QWidget widget;
    int calls = 0;
    bindState<SwitchCubit>(widget, *holder, [&](int) { ++calls; });
    holder->set(1);
    // The state 1 is still waiting for the event loop here; destroying the holder drops it.
    holder.reset();
    tests::drainEvents();
    EXPECT_EQ(calls, 0);
}
