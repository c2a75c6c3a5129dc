/*
 * Checks how window sizes map to layouts: first the static size rules on plain QSize values, then
 * a live ResponsiveBuilder that must swap its child when its window is resized. The builder reads
 * the shared appSwitches(), so a test that sets a switch has to put it back.
 */
#include "common/constants/app_switches.h"
#include "common/widgets/responsive_builder.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace sonorell;

TEST(Responsive, SizeClassesAndFontSizes)
{
    struct Case {
        int height;
        bool small;
        bool big;
        double fontSize;
    };
    // Neighbouring heights pin both limits: 850 still counts as small and gives 11.05, while 851
    // moves to the other factor and gives about 14.04. From 1024 the size no longer follows the
    // height at that factor, which would give 16.9, but is 18.
    const Case cases[] = {
        {850, true, false, 850 * 0.013},
        {851, false, false, 851 * 0.0165},
        {1023, false, false, 1023 * 0.0165},
        {1024, false, true, 18},
    };
    for (const Case& c : cases) {
        const QSize size(800, c.height);
        EXPECT_EQ(Responsive::isSmall(size), c.small) << c.height;
        EXPECT_EQ(Responsive::isBig(size), c.big) << c.height;
        EXPECT_EQ(Responsive::isStandard(size), !c.small && !c.big) << c.height;
        EXPECT_DOUBLE_EQ(Responsive::calculateFontSize(size), c.fontSize) << c.height;
    }
    EXPECT_TRUE(Responsive::isTablet(QSize(768, 1024)));
    EXPECT_FALSE(Responsive::isTablet(QSize(767, 1024)));
    EXPECT_TRUE(Responsive::isSmallWidth(QSize(374, 900)));
    EXPECT_TRUE(Responsive::isLargeHeight(QSize(374, 1000)));
}

TEST(ResponsiveBuilder, FollowsTheWindowOnEveryResize)
{
    struct Case {
        QSize window;
        bool forceStandard;
        const char* expected;
    };
    // The fourth window is narrower than the third, which picks small, so only the forced switch
    // can explain its standard child.
    const Case cases[] = {
        {{800, 1000}, false, "large"},
        {{768, 1000}, false, "standard"},
        {{374, 900}, false, "small"},
        {{370, 900}, true, "standard"},
        {{800, 699}, false, "small"},
    };
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* builder = new ResponsiveBuilder(new QLabel(QStringLiteral("standard")), new QLabel(QStringLiteral("small")),
                                          new QLabel(QStringLiteral("large")));
    // The builder sits in a smaller part of the window; the window's size decides.
    auto* holder = new QWidget;
    holder->setFixedSize(200, 200);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->addWidget(builder);
    layout->addWidget(holder);
    window.show();
    for (const Case& c : cases) {
        // Set before the resize, so that the choice made for the new size already sees it.
        appSwitches().forceStandardLayout = c.forceStandard;
        window.resize(c.window);
        auto* shown = qobject_cast<QLabel*>(builder->currentChild());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString::fromLatin1(c.expected)) << c.window.width() << "x" << c.window.height();
    }
    // The window is still 800x699 here, so with the force off the builder reports small again.
    appSwitches().forceStandardLayout = false;
    EXPECT_TRUE(ResponsiveBuilder::wouldUseSmall(builder));
}

TEST(ResponsiveBuilder, MissingChildFallsBackToStandard)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* builder = new ResponsiveBuilder(new QLabel(QStringLiteral("standard")));
    layout->addWidget(builder);
    window.show();
    // Smaller both ways than sizes that picked small above, yet no small child was given.
    window.resize(300, 600);
    EXPECT_EQ(qobject_cast<QLabel*>(builder->currentChild())->text(), QStringLiteral("standard"));
}
