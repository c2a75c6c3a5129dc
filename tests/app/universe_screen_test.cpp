/*
 * Drives the universe selection forms as a user would and checks widgets, dialog routes and bloc
 * state together. A test seeds universes with start(), opens the startup form or the main menu
 * form on the window's dialog layer, and settles before it looks at what is on top. In the seeds a
 * universe with 0 presets gives a locked tile, which tileNames() marks with a trailing star. Input
 * goes through taps, clicks and keys, and the effect is read back from the route count, the
 * universe bloc or the selection manager.
 */
#include "universe_fixture.h"

#include "common/services/recover/recover_handler.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/services/recover/recover_service.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"

#include <QLabel>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

class UniverseScreenTest : public UniverseFixture { };

TEST_F(UniverseScreenTest, RecoverHandlerOpensTheStartupFormOnceWithoutCloseOrRestore)
{
    start({ { QStringLiteral("Sea"), QStringLiteral("1"), 1 } });
    // Declared before the handler, whose callback captures it by reference, so the counter
    // outlives the handler.
    int opened = 0;
    RecoverHandler handler(*harness.get<SelectionManagerBloc>(),
        [this, &opened] {
            ++opened;
            return openUniverseStartupForm(&window.host, scope);
        },
        {});
    // The test never calls the opener itself: the form found next can only have come from the
    // handler's callback while events settled.
    settle();
    auto* screen = top<UniverseScreenStartupScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(screen->titleBar()->title(), QStringLiteral("Select a Universe"));
    EXPECT_EQ(screen->titleBar()->closeButton(), nullptr);
    EXPECT_EQ(screen->restoreButton(), nullptr) << "nothing stored to restore";
    EXPECT_EQ(tileNames(*screen), QStringList { QStringLiteral("Sea") });

    // Neither the barrier nor the back key leaves it.
    tapBarrier(window.top());
    QTest::keyClick(window.top(), Qt::Key_Escape);
    // Drained before counting, so a route that closed on the tap or on the key would already be
    // missing from the count.
    drainDialogEvents();
    EXPECT_EQ(window.layer()->routeCount(), 1);
    EXPECT_TRUE(handler.isDialogOpen());

    // Another publication while it is open opens nothing more.
    harness.get<UniverseBloc>()->add(UniverseLoadEvent());
    // A second form would show up twice, as another route and as another call of the callback, so
    // both counts are checked again.
    settle();
    EXPECT_EQ(window.layer()->routeCount(), 1);
    EXPECT_EQ(opened, 1);
    saveToGalleryInBothPalettes(window.host, QStringLiteral("universe_startup_form"));
}

TEST_F(UniverseScreenTest, DeveloperModeShowsTheStartupFormsCloseButton)
{
    // Set before the universes are started and the form is built, so the form sees the flag when
    // it decides on its close button.
    developer = true;
    start({ { QStringLiteral("Sea"), std::nullopt, 1 } });
    // Started detached so that the test can go on while the form is open and press its button.
    startDetached(openUniverseStartupForm(&window.host, scope));
    settle();
    auto* screen = top<UniverseScreenStartupScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->titleBar()->closeButton(), nullptr);
    EXPECT_EQ(
        screen->titleBar()->closeButton()->objectName(), QStringLiteral("menu_universe_close_button_key"));
    tap(screen->titleBar()->closeButton());
    EXPECT_EQ(window.layer()->routeCount(), 0);
}

TEST_F(UniverseScreenTest, TilesListUniversesWithPresetsFirstAndLockTheOthers)
{
    // The expected order is Moon, Sea, Void: the two with presets come first, Moon with 5 before
    // Sea with 1, and Void comes last in spite of its 50 because it has 0 presets.
    start({ { QStringLiteral("Void"), QStringLiteral("50"), 0 },
        { QStringLiteral("Sea"), QStringLiteral("1"), 1 },
        { QStringLiteral("Moon"), QStringLiteral("5"), 2 } });
    UniverseScreen* screen = openMainMenuForm();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->titleBar()->closeButton(), nullptr);
    EXPECT_EQ(screen->restoreButton(), nullptr);
    EXPECT_EQ(tileNames(*screen),
        (QStringList { QStringLiteral("Moon"), QStringLiteral("Sea"), QStringLiteral("Void*") }));
    // The log line is expected for the locked universe too, and there its name carries no star.
    for (const QString& name : { QStringLiteral("Moon"), QStringLiteral("Sea"), QStringLiteral("Void") }) {
        EXPECT_FALSE(errors.capture.messagesContaining(QStringLiteral("Showing universe ") + name).isEmpty());
    }
    saveToGalleryInBothPalettes(window.host, QStringLiteral("universe_main_menu_form"));

    // A locked tile selects nothing and says why.
    QTest::mouseClick(screen->tiles().at(2), Qt::LeftButton);
    drainDialogEvents();
    EXPECT_FALSE(std::holds_alternative<UniverseSelectedState>(harness.get<UniverseBloc>()->state()));
    ASSERT_NE(SnackBar::current(&window.host), nullptr);
    EXPECT_EQ(SnackBar::current(&window.host)->text(), QString::fromLatin1(UniverseScreen::kLockedNotice));
    // Still only the form: the notice is a snack bar on the host and adds no route.
    EXPECT_EQ(window.layer()->routeCount(), 1);

    // An open one selects its universe and opens the preset screen as a page above.
    QTest::mouseClick(screen->tiles().at(1), Qt::LeftButton);
    settle();
    // The pointer looks into the bloc's own state instead of a copy, and is null when the state is
    // another alternative. It is read before any more events run.
    const auto* selected = std::get_if<UniverseSelectedState>(&harness.get<UniverseBloc>()->state());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->universe.tag(), QStringLiteral("Sea"));
    ASSERT_EQ(window.layer()->routeCount(), 2);
    EXPECT_NE(qobject_cast<ScenePresetScreen*>(window.top()->content()), nullptr);
    EXPECT_EQ(window.top()->options().placement, ModalPlacement::fullWindow);
}

TEST_F(UniverseScreenTest, WithoutAnyPresetEveryTileIsGreyAndLocked)
{
    start({ { QStringLiteral("Sea"), QStringLiteral("2"), 0 },
        { QStringLiteral("Moon"), QStringLiteral("1"), 0 } });
    // Written before the form opens, so the picture is there when the tiles are built. Its strong
    // red makes a missing grey conversion show as unequal channels.
    writePicture(QStringLiteral("Sea"), QStringLiteral("sea.png"), QColor(200, 40, 40));
    UniverseScreen* screen = openMainMenuForm();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(tileNames(*screen), (QStringList { QStringLiteral("Sea*"), QStringLiteral("Moon*") }));
    for (UniverseTile* tile : screen->tiles()) {
        // Rendered at a fixed size, so the sampled point lies at the same place in each tile.
        const QImage image = renderWidget(*tile, QSize(300, 100));
        const QColor sample = pixelAt(image, QPointF(150, 20));
        EXPECT_EQ(sample.red(), sample.green()) << tile->universe().tag()->toStdString();
        EXPECT_EQ(sample.green(), sample.blue()) << tile->universe().tag()->toStdString();
    }
    // The red picture in grey under the 30 % shade: luminance 0.2126 * 200 + 0.7152 * 40 + 0.0722 * 40.
    const QImage sea = renderWidget(*screen->tiles().at(0), QSize(300, 100));
    // The luminance comes to 42.52 + 28.61 + 2.89 = 74.02; the shade leaves 70 % of it, 51.8,
    // hence 52 in each channel, with a tolerance of 2 for rounding.
    EXPECT_TRUE(colorNear(pixelAt(sea, QPointF(150, 20)), QColor(52, 52, 52), 2));
}

TEST_F(UniverseScreenTest, RestoreButtonSendsTheRecoveryOnlyForAStoredPreset)
{
    start({ { QStringLiteral("Sea"), std::nullopt, 1 } });
    RecoverSnapshot snapshot;
    snapshot.presetId = QStringLiteral("00000000-0000-1000-8000-000000000001");
    // The store has to finish before the form opens, or the form could find no snapshot and show
    // no restore button.
    waitForTask(harness.get<RecoverService>()->store(snapshot));
    startDetached(openUniverseStartupForm(&window.host, scope));
    settle();
    auto* screen = top<UniverseScreenStartupScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->restoreButton(), nullptr);
    EXPECT_EQ(screen->restoreButton()->label(), QStringLiteral("Restore Last Settings"));
    tap(screen->restoreButton());
    settle();
    EXPECT_EQ(window.layer()->routeCount(), 0);
    // The selection manager restores the stored preset.
    const auto restored = [this] {
        // Any other state of the selection manager counts as not restored yet, so the check can be
        // repeated while the preset is still loading.
        const auto* selected
            = std::get_if<SelectionManagerSelectedState>(&harness.get<SelectionManagerBloc>()->state());
        return selected
            && selected->preset.data().uuid().uuid()
            == QStringLiteral("00000000-0000-1000-8000-000000000001");
    };
    // At most 50 steps of 100 ms, 5 seconds of harness time, ending at the first step that finds
    // the preset selected.
    for (int i = 0; i < 50 && !restored(); ++i) {
        harness.advance(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(restored());
}

TEST_F(UniverseScreenTest, NoRestoreButtonForAnEmptyOrUnreadableSnapshot)
{
    start({ { QStringLiteral("Sea"), std::nullopt, 1 } });
    // One snapshot parses but names no preset, the other is not JSON at all; both must count as
    // nothing to restore.
    for (const char* stored : { "{\"presetId\":\"\"}", "{not json" }) {
        // Written straight to the preferences, because the recover service takes a RecoverSnapshot
        // and could not be handed broken text.
        waitForTask(harness.preferences().setSnapshot(QString::fromLatin1(stored)));
        startDetached(openUniverseStartupForm(&window.host, scope));
        settle();
        auto* screen = top<UniverseScreenStartupScreen>();
        ASSERT_NE(screen, nullptr) << stored;
        EXPECT_EQ(screen->restoreButton(), nullptr) << stored;
        // Closes this pass's form, so that the next pass finds its own on top.
        closeAll();
    }
}

} // namespace
