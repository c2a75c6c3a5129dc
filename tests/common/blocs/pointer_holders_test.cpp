/*
 * Checks the small holders behind buttons, hover areas and switches: which of a run of inputs
 * reach a listener, and that a closed holder takes none. Values are collected by listeners and
 * compared after the event queue is drained.
 */
#include "common/blocs/button_cubit.h"
#include "common/blocs/hover_cubit.h"
#include "common/blocs/switch_cubit.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sonorell;

TEST(PointerHolders, ButtonAndHoverDropRepeatsOnceTheyPublished)
{
    ButtonCubit button;
    HoverCubit hover;
    std::vector<bool> pressed;
    std::vector<bool> hovered;
    const auto pressedSub = button.listen([&](bool value) { pressed.push_back(value); });
    const auto hoveredSub = hover.listen([&](bool value) { hovered.push_back(value); });
    EXPECT_FALSE(button.state());
    EXPECT_FALSE(hover.state());

    // The five calls give false, false, true, true, false; dropping the repeats leaves false,
    // true, false.
    button.tapCancel();
    button.tapCancel();
    button.tapDown();
    button.tapDown();
    button.tapCancel();
    hover.setHovered(true);
    hover.setHovered(false);
    tests::drainEvents();

    // The first value is published even when it equals the initial one; repeats after it are not.
    EXPECT_EQ(pressed, (std::vector<bool> { false, true, false }));
    EXPECT_EQ(hovered, (std::vector<bool> { true, false }));
}

TEST(PointerHolders, SwitchResetsToItsInitialValue)
{
    SwitchCubit combat(-1);
    std::vector<int> seen;
    const auto sub = combat.listen([&](int value) { seen.push_back(value); });
    // The first reset publishes -1 although that is already the state, and the second is a repeat.
    // Then come 1, the reset back to -1, and 0 once.
    combat.reset();
    combat.reset();
    combat.set(1);
    combat.reset();
    combat.set(0);
    combat.set(0);
    tests::drainEvents();
    EXPECT_EQ(seen, (std::vector<int> { -1, 1, -1, 0 }));
    EXPECT_EQ(combat.initial(), -1);
}

TEST(PointerHolders, ClosedHolderIgnoresInput)
{
    ButtonCubit button;
    button.close();
    // Without the close this would turn the state to true.
    button.tapDown();
    EXPECT_FALSE(button.state());
}
