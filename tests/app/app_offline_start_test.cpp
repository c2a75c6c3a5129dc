// The whole program's first start on an empty profile without a network: the home page, the
// update run's network alert, then the universe start-up form, which without content offers only
// an update or quitting.
#include "app_program_walk.h"

#include "core/navigation/route_rules.h"

namespace sonorell::tests {
namespace {

class AppOfflineStartTest : public AppProgramWalk { };

TEST_F(AppOfflineStartTest, EmptyProfileEndsInNoUniverseAndQuitsThroughTheProcessExit)
{
    // The update run starts by itself from the home page, as on a person's first start.
    harness().startUp();
    harness().network().online = false;
    startProgram();

    // The home page started the update run, which found no network.
    ASSERT_TRUE(runUntil([] { return showsText(QStringLiteral("Internet Not Available")); })) << shownTexts();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kContentUpdate));
    saveToGallery(window.grab().toImage(), QStringLiteral("app_offline_network_alert"));

    ASSERT_TRUE(click(QStringLiteral("Continue")));
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    EXPECT_FALSE(showsText(QStringLiteral("Internet Not Available"))) << "one Continue leaves the update";
    saveToGallery(window.grab().toImage(), QStringLiteral("app_offline_home"));

    ASSERT_TRUE(runUntil([] { return showsText(QStringLiteral("No Universe Available")); }))
        << shownTexts() << " at " << shownPath().toStdString();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    EXPECT_NE(shownButton(QStringLiteral("Update")), nullptr) << "without content: update or quit";
    saveToGallery(window.grab().toImage(), QStringLiteral("app_offline_no_universe"));

    ASSERT_TRUE(click(QStringLiteral("Quit")));
    ASSERT_TRUE(runUntil([this] { return !exit.codes.isEmpty(); }));
    EXPECT_EQ(exit.codes, QList<int> { 0 });
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace sonorell::tests
