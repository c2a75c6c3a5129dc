/*
 * Checks the page holder and its page controller without a real view: the test plays the view by
 * setting a viewport, reporting pages and sending scroll notifications. Page changes reach the
 * state through the event queue, so they show after a drain, while animations move when the
 * virtual clock is advanced. Offsets are in the viewport's units, page times width.
 */
#include "common/blocs/page_view/page_view_cubit.h"
#include "support/virtual_animation_clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonorell;

namespace {

// Several rounds, because handling one event may post another.
void drainEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(PageViewCubit, PublishesThePageAfterTheCurrentFrameOnlyWhileOpen)
{
    tests::VirtualAnimationClock frames;
    PageViewCubit open(frames.clock());
    open.pageChanged(1);
    EXPECT_EQ(open.state(), 0) << "published before the frame ended";
    drainEvents();
    EXPECT_EQ(open.state(), 1);

    PageViewCubit closing(frames.clock());
    QSignalSpy changed(&closing, &BlocBase::changed);
    closing.pageChanged(1);
    // Closed while the page change is still pending: the drain below must not publish it.
    closing.close();
    drainEvents();
    EXPECT_EQ(closing.state(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(closing.pageCtrl(), nullptr) << "the controller outlived the holder's end";
}

TEST(PageViewCubit, ReloadOpensANewControllerAtTheCurrentPage)
{
    tests::VirtualAnimationClock frames;
    PageViewCubit cubit(frames.clock());
    EXPECT_EQ(cubit.pageCtrl()->initialPage(), 0);
    cubit.pageCtrl()->setViewport(400, 2);
    cubit.pageCtrl()->jumpToPage(1);
    cubit.pageChanged(1);
    drainEvents();

    // A QPointer turns null when its object is destroyed, which makes the disposal visible after
    // the reload.
    QPointer<PageController> old = cubit.pageCtrl();
    cubit.pageReload();
    EXPECT_TRUE(old.isNull()) << "the old controller was not disposed";
    ASSERT_NE(cubit.pageCtrl(), nullptr);
    EXPECT_EQ(cubit.pageCtrl()->initialPage(), 1);
    // A new view of another width still opens on that page.
    cubit.pageCtrl()->setViewport(300, 2);
    // Page 1 at width 300 begins at 300, not at the old width's 400.
    EXPECT_DOUBLE_EQ(cubit.pageCtrl()->offset(), 300);
}

TEST(PageViewCubit, ScrollingFollowsStartAndEndOnly)
{
    tests::VirtualAnimationClock frames;
    PageViewCubit cubit(frames.clock());
    QSignalSpy scrolling(&cubit, &PageViewCubit::isScrollingChanged);
    cubit.onScrollNotification(ScrollNotificationKind::update);
    EXPECT_FALSE(cubit.isScrolling());
    cubit.onScrollNotification(ScrollNotificationKind::start);
    cubit.onScrollNotification(ScrollNotificationKind::update);
    EXPECT_TRUE(cubit.isScrolling());
    cubit.onScrollNotification(ScrollNotificationKind::end);
    EXPECT_FALSE(cubit.isScrolling());
    // One signal for the start and one for the end; the two updates add none.
    EXPECT_EQ(scrolling.count(), 2);
}

TEST(PageController, AnimatesToAPageOnTheAnimationClockAndKeepsItsPage)
{
    tests::VirtualAnimationClock frames;
    PageController controller(0, frames.clock());
    controller.setViewport(1000, 3);
    controller.animateToPage(2, std::chrono::milliseconds(600), Curves::fastOutSlowIn());
    // Half of the 600 ms; the target is page 2 at width 1000, offset 2000.
    frames.advance(std::chrono::milliseconds(300));
    EXPECT_GT(controller.offset(), 1000) << "fast-out: past the middle at half time";
    EXPECT_LT(controller.offset(), 2000);
    // 700 ms in total, past the end, so the offset must stop exactly at the target.
    frames.advance(std::chrono::milliseconds(400));
    EXPECT_DOUBLE_EQ(controller.offset(), 2000);
    EXPECT_FALSE(controller.isAnimating());
    controller.setViewport(500, 3);
    // The page is kept, not the offset: 2 times 500.
    EXPECT_DOUBLE_EQ(controller.offset(), 1000);
    EXPECT_EQ(controller.nearestPage(), 2);
    controller.dragBy(400);
    // 1000 less the 400 dragged; 600 / 500 is page 1.2, so page 1 is nearest.
    EXPECT_DOUBLE_EQ(controller.offset(), 600) << "a drag to the right shows the page before";
    EXPECT_EQ(controller.nearestPage(), 1);
}
