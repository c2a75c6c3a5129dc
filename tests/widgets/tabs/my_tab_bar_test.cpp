/*
 * Tests the tab bar, the page controller it shares with the pages, and the view that joins them. A
 * tap or drag on the bar turns the controller's page, while setCurrentIndex slides the strip of
 * labels. TabBarWindow builds a bar without pages; the MyTabView tests use the real pages.
 * Animations run on a virtual clock, so the tests advance it to a point mid-way and then past the
 * end.
 */
#include "common/widgets/ornaments/groove_dot.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "common/widgets/tabs/my_tab_view.h"
#include "common/widgets/tabs/page_view.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/virtual_animation_clock.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

// A window of the given size holding a tab bar over the page controller.
struct TabBarWindow {
    TabBarWindow(QSize size, int tabs, int currentIndex)
        : controller(currentIndex, frames.clock())
    {
        window.resize(size);
        QStringList labels;
        for (int i = 0; i < tabs; ++i) {
            labels << QStringLiteral("Tab %1").arg(i + 1);
        }
        bar = new MyTabBar(&controller, labels, currentIndex, &window);
        bar->setGeometry(0, 0, size.width(), bar->sizeHint().height());
        // There is no page view in this window, so the controller is told the page width and count
        // by hand.
        controller.setViewport(size.width(), tabs);
        window.show();
        // Lets the pending show and layout events run before a test sends mouse events or reads
        // positions.
        QCoreApplication::processEvents();
    }

    // The order of these members matters. The controller is constructed with the clock of frames,
    // and the window, which owns the bar, is destroyed before the controller the bar points to.
    tests::VirtualAnimationClock frames;
    PageController controller;
    QWidget window;
    MyTabBar* bar;
};

} // namespace

TEST(MyTabBar, SizesFollowTheScreenClass)
{
    struct Case {
        QSize window;
        TabBarSizes expected;
    };
    // In each row two side margins and one tab fill the window: 2 * 22.5 + 315 = 360. The width
    // alone does not decide the class, since 800 is tablet at a height of 1024 but small at 690.
    // The last two rows differ only in height, which changes the font from 16 to 18.
    const Case cases[] = {
        { { 800, 1024 }, { TabBarScreenClass::tablet, 200, 400, 56, 8, 32, 8, 8, 32 } },
        { { 360, 800 }, { TabBarScreenClass::small, 22.5, 315, 22, 2, 14, 0, 3, 14 } },
        { { 800, 690 }, { TabBarScreenClass::small, 50, 700, 22, 2, 14, 0, 3, 14 } },
        { { 1200, 800 }, { TabBarScreenClass::regular, 150, 900, 32, 3, 24, 0, 8, 16 } },
        { { 1200, 900 }, { TabBarScreenClass::regular, 150, 900, 32, 3, 24, 0, 8, 18 } },
    };
    for (const Case& c : cases) {
        const TabBarSizes s = TabBarSizes::forWindow(c.window);
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height());
        EXPECT_EQ(s.screenClass, c.expected.screenClass);
        EXPECT_DOUBLE_EQ(s.sideMargin, c.expected.sideMargin);
        EXPECT_DOUBLE_EQ(s.tabWidth, c.expected.tabWidth);
        EXPECT_DOUBLE_EQ(s.barHeight, c.expected.barHeight);
        EXPECT_DOUBLE_EQ(s.lineThickness, c.expected.lineThickness);
        EXPECT_DOUBLE_EQ(s.dotRowHeight, c.expected.dotRowHeight);
        EXPECT_DOUBLE_EQ(s.dotRowMargin, c.expected.dotRowMargin);
        EXPECT_DOUBLE_EQ(s.dotMargin, c.expected.dotMargin);
        EXPECT_DOUBLE_EQ(s.fontSize, c.expected.fontSize);
    }
}

TEST(MyTabBar, RegularWindowShiftsTheStripAndATapOnTheFirstLabelTurnsBack)
{
    TabBarWindow w({ 1200, 800 }, 2, 1);
    MyTabBar& bar = *w.bar;
    EXPECT_DOUBLE_EQ(bar.sizes().sideMargin, 150);
    EXPECT_DOUBLE_EQ(bar.sizes().tabWidth, 900);
    EXPECT_DOUBLE_EQ(bar.sizes().fontSize, 16);
    // The shift is the current index times the tab width, here 1 * 900. Tab i starts at 150 + i *
    // 900 - shift, so tab 1 fills the middle and tab 0 runs from -750 to 150.
    EXPECT_DOUBLE_EQ(bar.shift(), 900) << "no animation at the first build";
    EXPECT_EQ(bar.tabRect(1), QRectF(150, 0, 900, 32));
    EXPECT_EQ(bar.tabRect(0), QRectF(-750, 0, 900, 32));
    EXPECT_EQ(bar.labelAlignment(1), Qt::AlignHCenter);
    // Only the last 150 pixels of tab 0 are inside the window, so its label has to sit at the
    // right to be seen.
    EXPECT_EQ(bar.labelAlignment(0), Qt::AlignRight);
    ASSERT_EQ(bar.dots().size(), 2u);
    EXPECT_TRUE(bar.dots()[1]->isActive());
    EXPECT_FALSE(bar.dots()[0]->isActive());

    // The first label's right end shows in the left margin.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(140, 16));
    EXPECT_TRUE(w.controller.isAnimating());
    w.frames.advance(300ms);
    EXPECT_GT(w.controller.page(), 0);
    EXPECT_LT(w.controller.page(), 1);
    w.frames.advance(400ms);
    EXPECT_DOUBLE_EQ(w.controller.page(), 0);
}

TEST(MyTabBar, ChangeToPageIgnoresIndexesThatAreNotTabs)
{
    TabBarWindow w({ 1200, 800 }, 3, 1);
    // With three tabs 0 to 2 are valid, so 3 is the first index past the end.
    for (const int index : { -1, 3, 10 }) {
        w.bar->changeToPage(index);
        EXPECT_FALSE(w.controller.isAnimating()) << index;
    }
    EXPECT_DOUBLE_EQ(w.controller.page(), 1);
}

TEST(MyTabBar, OnlyAFastDragReachesTheFirstOrLastTab)
{
    struct Case {
        int step;
        double expectedPage;
    };
    // Four moves of 9 pixels turn the page and four of 8 do not. The drag starts on page 1 of 0 to
    // 3, and a fast one to the left goes straight to 3, not to the neighbour 2.
    const Case cases[] = { { 9, 0 }, { -9, 3 }, { 8, 1 }, { -5, 1 } };
    for (const Case& c : cases) {
        // A new window for each case, so that every drag starts from page 1 with no animation left
        // over.
        TabBarWindow w({ 1200, 800 }, 4, 1);
        QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(600, 16));
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(w.bar, QPoint(600 + i * c.step, 16));
        }
        QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(600 + 4 * c.step, 16));
        w.frames.advance(700ms);
        EXPECT_DOUBLE_EQ(w.controller.page(), c.expectedPage) << c.step;
    }
}

TEST(MyTabBar, CurrentIndexChangeAnimatesTheShift)
{
    TabBarWindow w({ 1200, 800 }, 3, 0);
    w.bar->setCurrentIndex(2);
    // The call only starts the animation: the shift stays at 0 until the clock moves, then runs to
    // 2 * 900 = 1800. At 300 ms it is already past half way.
    EXPECT_DOUBLE_EQ(w.bar->shift(), 0);
    w.frames.advance(300ms);
    EXPECT_GT(w.bar->shift(), 900);
    w.frames.advance(400ms);
    EXPECT_DOUBLE_EQ(w.bar->shift(), 1800);
    EXPECT_TRUE(w.bar->dots()[2]->isActive());
}

TEST(MyTabView, FollowsThePageNearestTheCentreMidDrag)
{
    tests::VirtualAnimationClock frames;
    QWidget window;
    window.resize(1200, 800);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new MyTabView({ QStringLiteral("Sounds"), QStringLiteral("Globals") },
        { new QLabel(QStringLiteral("one")), new QLabel(QStringLiteral("two")) });
    layout->addWidget(view);
    window.show();
    QCoreApplication::processEvents();
    PageView* pages = view->pageView();
    // The drag below is measured against this width, so another width would make the rest
    // meaningless.
    ASSERT_EQ(pages->width(), 1200);

    const int y = pages->height() / 2;
    QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(1000, y));
    // The pointer ends 700 pixels left of the press, more than half of 1200, so page 1 is nearest
    // the centre while the button is still down.
    for (int x = 980; x >= 300; x -= 40) {
        QTest::mouseMove(pages, QPoint(x, y));
    }
    EXPECT_EQ(view->currentIndex(), 1) << "not reported before the drag ended";
    EXPECT_EQ(view->tabBar()->currentIndex(), 1);
    QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(300, y));
    frames.advance(400ms);
    EXPECT_DOUBLE_EQ(view->pageController()->page(), 1);
    // isVisibleTo ignores whether the page is scrolled out of sight; it turns false only if the
    // page itself, or a parent below pages, is hidden.
    EXPECT_EQ(pages->pages()[0]->isVisibleTo(pages), true) << "the neighbour is kept built";
}

TEST(MyTabView, CutsLongTitlesWithDotsOnTheRight)
{
    QFont font(QStringLiteral("Poppins"));
    font.setPixelSize(16);
    const QFontMetricsF metrics(font);
    const QString cut = elideWithDots(metrics, QStringLiteral("A very long title of a tab"), 80);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("..."))) << cut.toStdString();
    // The limit holds for the cut text with its three dots included. A title that fits comes back
    // unchanged.
    EXPECT_LE(metrics.horizontalAdvance(cut), 80);
    EXPECT_EQ(elideWithDots(metrics, QStringLiteral("Short"), 80), QStringLiteral("Short"));
}

TEST(MyTabBar, Gallery)
{
    const struct {
        QSize size;
        const char* name;
    } windows[] = { { { 800, 1024 }, "tab_bar_tablet" }, { { 360, 640 }, "tab_bar_small" },
        { { 1200, 800 }, "tab_bar_regular" } };
    for (const auto& entry : windows) {
        // Each size gets its own window, because the bar's height is set from its size hint when
        // the window is built.
        TabBarWindow w(entry.size, 3, 1);
        const QImage image = tests::renderWidget(*w.bar, w.bar->size(), 1, QColor(0xFF282828));
        EXPECT_FALSE(image.isNull());
        tests::saveToGallery(image, QString::fromLatin1(entry.name));
    }
}
