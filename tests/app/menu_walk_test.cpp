// Every screen of the menus in the running program: the application object on the harness, the
// drawer opened on the home page, each main-menu screen and each developer tool opened and closed
// in turn, every page, screen and dialog left in the gallery in both palettes.
#include "app_program_fixture.h"
#include "sea_board_records.h"

#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/global_data/global_data.h"
#include "common/constants/main_colors.h"
#include "features/drawer/view/dev_menu/dev_menu.h"
#include "features/drawer/view/drawer_screen.h"
#include "features/drawer/view/main_menu_screen.h"
#include "features/drawer/view/presets/expansion_list.h"
#include "features/drawer/view/presets/expansion_subtitle.h"
#include "features/drawer/view/presets/expansion_title.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "features/drawer/view/universe/universe_screen_startup_screen.h"
#include "features/drawer/view/universe/universe_tile.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "routes/home/home_page.h"
#include "routes/home/home_screen.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/qt_message_capture.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QDir>
#include <QStandardPaths>

namespace sonorell::tests {
namespace {

class MenuWalkTest : public AppProgramFixture {
protected:
    MenuWalkTest()
    {
        // Developer mode as in the program: the start-up reads it from the secure store below.
        m_developer = false;
    }
    ~MenuWalkTest() override { closeProgram(); }

    // The program on a profile in developer mode, on its home page with the drawer open.
    MainMenuScreen* startOnOpenDrawer()
    {
        harness().startUp();
        waitForTask(
            harness().storage().writeBool(PersistentStorageKeys::autoContentUpdateCheckEnabled, false));
        waitForTask(harness().storage().saveDevMenuState(true));
        // As the program's start-up reads it from the secure store.
        GlobalData::instance().general.setDevMenuEnabled(waitForTask(harness().storage().loadDevMenuState()));
        // A universe with one preset: the home page then asks for nothing.
        waitForTask(DbUniverseDataProvider().create(QStringLiteral("u-sea"), sea));
        waitForTask(DbPresetDataDataprovider().create(harbour.uuid().uuid(), harbour));
        harness().serveEmptyCatalogue();
        startProgram();
        // The opening's banner wait runs on virtual time.
        const auto opened = [this] {
            return home() && home()->screen()->isOpeningDone()
                && harness().get<UpdateOrchestrationBloc>()->phase() == UpdateOrchestrationPhase::completed;
        };
        for (int i = 0; i < 200 && !opened(); ++i) {
            harness().advance(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(opened()) << shownPath().toStdString();
        // A first start asks for the universe.
        if (auto* startup = qobject_cast<UniverseScreenStartupScreen*>(topContent())) {
            shoot(QStringLiteral("universe_startup_form"));
            QTest::mouseClick(startup->tiles().at(0), Qt::LeftButton);
            EXPECT_TRUE(awaitRoutes(2));
        }
        // Then for the preset.
        if (auto* presets = qobject_cast<ScenePresetScreen*>(topContent())) {
            shoot(QStringLiteral("preset_startup_form"));
            for (ExpansionTitle* group : presets->list()->groups()) {
                for (ExpansionSubtitle* subtitle : group->rows()) {
                    if (subtitle->viewModel().title == QLatin1String("Harbour")) {
                        QTest::mouseClick(subtitle->titleView(), Qt::LeftButton);
                    }
                }
            }
            harness().settle();
            tap(presets->loadButton());
            for (int i = 0; i < 50 && routes() > 0; ++i) {
                harness().advance(std::chrono::milliseconds(100));
            }
        }
        EXPECT_EQ(routes(), 0) << (topContent() ? topContent()->metaObject()->className() : "");
        if (!home()) {
            return nullptr;
        }
        harness().settle();
        scaffold()->openDrawer();
        EXPECT_TRUE(harness().runUntil([this] { return scaffold()->drawer()->x() == 0; }));
        drainDialogEvents();
        return menu();
    }

    HomePage* home() const { return app ? qobject_cast<HomePage*>(app->router()->page()) : nullptr; }
    SoundboardScaffold* scaffold() const { return home()->screen()->soundboardScreen()->scaffold(); }
    MainMenuScreen* menu() const
    {
        auto* drawer = home() ? home()->findChild<DrawerScreen*>() : nullptr;
        return drawer ? drawer->menu() : nullptr;
    }
    ModalLayer* layer() { return ModalLayer::of(&window); }
    int routes() { return layer()->routeCount(); }
    QWidget* topContent() { return layer()->topRoute() ? layer()->topRoute()->content() : nullptr; }

    // Waits until `count` routes are open and their contents laid out.
    bool awaitRoutes(int count)
    {
        const bool reached = harness().runUntil([&] { return routes() == count; }, std::chrono::seconds(10));
        harness().settle();
        drainDialogEvents();
        return reached;
    }
    void shoot(const QString& name) { saveToGalleryInBothPalettes(window, QStringLiteral("walk_") + name); }
    // The pointer on each shown button of the top screen (or of the window below every screen) in
    // turn, as a person looks the screen over; each paints in its hovered look.
    void hoverEveryButton()
    {
        QWidget* screen = topContent() ? topContent() : &window;
        for (ButtonBase* button : screen->findChildren<ButtonBase*>()) {
            if (button->isVisible() && button->isEnabled()) {
                QTest::mouseMove(&window, button->mapTo(&window, button->rect().center()));
                drainDialogEvents();
            }
        }
        QTest::mouseMove(&window, QPoint(1, 1));
        drainDialogEvents();
    }
    // Closes the top route as a tap beside it or Escape does, and waits until it is gone.
    void closeTop(int remaining)
    {
        ASSERT_NE(layer()->topRoute(), nullptr);
        layer()->topRoute()->close();
        EXPECT_TRUE(awaitRoutes(remaining));
    }
    void tapLabelled(const char* label)
    {
        tap(labelled(topContent(), QString::fromUtf8(label)));
        harness().settle();
        drainDialogEvents();
    }

    const Universe sea = seaUniverseRecord();
    const PresetData harbour = harbourPresetRecord();

private:
    DeveloperMode m_developer;
};

TEST_F(MenuWalkTest, EveryMenuScreenOpensAndClosesInTheRunningProgram)
{
    MainMenuScreen* mainMenu = startOnOpenDrawer();
    ASSERT_NE(mainMenu, nullptr);
    // Every screen's buttons are hovered on the way: none may leave its painter unable to paint.
    QtMessageCapture messages;
    shoot(QStringLiteral("main_menu"));
    hoverEveryButton();

    // The main menu's screens, each a route over the drawer; the content update row starts a run
    // instead of opening a screen.
    const QList<std::pair<const char*, const char*>> mainRows {
        { "menu_main_universe_button_key", "universe" },
        { "menu_main_preset_button_key", "preset" },
        { "menu_main_skins_button_key", "skins" },
        { "menu_main_login_button_key", "login" },
        { "menu_main_content_library_button_key", "content_library" },
        { "menu_main_about_button_key", "about" },
        { "menu_main_settings_button_key", "settings" },
        { "menu_main_advanced_button_key", "advanced" },
    };
    for (const auto& [key, name] : mainRows) {
        SCOPED_TRACE(key);
        auto* row = qobject_cast<ButtonBase*>(mainMenu->row(QString::fromLatin1(key)));
        ASSERT_NE(row, nullptr);
        tap(row);
        ASSERT_TRUE(awaitRoutes(1)) << routes();
        shoot(QString::fromLatin1(name));
        hoverEveryButton();
        closeTop(0);
        EXPECT_TRUE(scaffold()->isDrawerOpen());
    }

    auto* developerRow
        = qobject_cast<ButtonBase*>(mainMenu->row(QStringLiteral("menu_main_developer_menu_button_key")));
    ASSERT_NE(developerRow, nullptr);
    tap(developerRow);
    ASSERT_TRUE(awaitRoutes(1));
    auto* devMenu = qobject_cast<DevMenu*>(topContent());
    ASSERT_NE(devMenu, nullptr);
    shoot(QStringLiteral("dev_menu"));
    hoverEveryButton();
    // The page hides the main menu below it: its rows' column must not clear what it paints.
    const QImage page = devMenu->grab().toImage();
    EXPECT_EQ(page.pixelColor(page.width() - 8, page.height() / 2), MainColors::dark);
    const auto pressRow = [&](const QString& label) {
        RoundTextButton* button = devMenu->button(label);
        ASSERT_NE(button, nullptr) << label.toStdString();
        tap(button);
        harness().settle();
        drainDialogEvents();
    };

    // The tool screens, each a dialog over the menu.
    const QList<std::pair<const char*, const char*>> toolRows {
        { "Build Information", "build_information" },
        { "Internal Values", "internal_values" },
        { "Settings", "dev_settings" },
        { "Create new Orrin device-id", "change_orrin_id" },
        { "Private Install", "private_install" },
        { "Realm Database", "database" },
        { "Alias Production Code Audit", "alias_audit" },
        { "Exception menu", "exception_menu" },
        { "Play Music", "play_music" },
    };
    for (const auto& [label, name] : toolRows) {
        SCOPED_TRACE(label);
        pressRow(QString::fromLatin1(label));
        ASSERT_TRUE(awaitRoutes(2));
        shoot(QStringLiteral("dev_") + QString::fromLatin1(name));
        hoverEveryButton();
        closeTop(1);
        EXPECT_EQ(topContent(), devMenu);
    }

    // The rows that ask or tell: each prompt and snack bar, then back to the menu.
    pressRow(QStringLiteral("Switch to Orrin Staging"));
    ASSERT_TRUE(awaitRoutes(2));
    shoot(QStringLiteral("dev_restart_prompt"));
    tapLabelled("LATER");
    pressRow(QStringLiteral("Switch to Orrin Production"));
    ASSERT_TRUE(awaitRoutes(2));
    tapLabelled("LATER");
    EXPECT_TRUE(awaitRoutes(1));

    pressRow(QStringLiteral("Delete all private Assets"));
    ASSERT_TRUE(awaitRoutes(2));
    shoot(QStringLiteral("dev_delete_private_question"));
    tapLabelled("No");
    EXPECT_TRUE(awaitRoutes(1));

    ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    pressRow(QStringLiteral("Download SRMAP"));
    ASSERT_TRUE(awaitRoutes(2));
    shoot(QStringLiteral("dev_srmap_downloaded"));
    tapLabelled("OK");
    EXPECT_TRUE(awaitRoutes(1));

    pressRow(QStringLiteral("Reset Banner"));
    ASSERT_TRUE(awaitRoutes(2));
    shoot(QStringLiteral("dev_banner_reset_prompt"));
    tapLabelled("LATER");
    EXPECT_TRUE(awaitRoutes(1));

    pressRow(QStringLiteral("Dump databases to log"));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Databases dumped to logfile"));
    shoot(QStringLiteral("dev_dump_snack_bar"));
    pressRow(QStringLiteral("Perform Integrity Health Check"));
    EXPECT_TRUE(harness().runUntil(
        [&] { return SnackBar::current(&window)->text() == QLatin1String("All Health Checks PASSED"); }));
    shoot(QStringLiteral("dev_integrity_snack_bar"));
    pressRow(QStringLiteral("Show Log"));
    EXPECT_EQ(harness().urlOpener().logOpenings, 1);

    // Escape closes the developer menu alone.
    QTest::keyClick(layer()->topRoute(), Qt::Key_Escape);
    EXPECT_TRUE(awaitRoutes(0));
    EXPECT_TRUE(scaffold()->isDrawerOpen());

    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(exit.codes.isEmpty());
    EXPECT_TRUE(messages.painterWarnings().isEmpty())
        << messages.painterWarnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MenuWalkTest, DisablingDeveloperModeClosesBothMenusAndHoldsAfterARestart)
{
    MainMenuScreen* mainMenu = startOnOpenDrawer();
    ASSERT_NE(mainMenu, nullptr);
    const QString developerKey = QStringLiteral("menu_main_developer_menu_button_key");
    tap(qobject_cast<ButtonBase*>(mainMenu->row(developerKey)));
    ASSERT_TRUE(awaitRoutes(1));
    auto* devMenu = qobject_cast<DevMenu*>(topContent());
    ASSERT_NE(devMenu, nullptr);

    tap(devMenu->button(QStringLiteral("Disable Developer menu")));
    EXPECT_TRUE(awaitRoutes(0));
    EXPECT_TRUE(harness().runUntil([this] { return !scaffold()->drawer()->isVisible(); }));
    EXPECT_FALSE(Util::isDeveloper());
    EXPECT_EQ(waitForTask(harness().secureStore().read(QStringLiteral("devMenu"))),
        std::optional<QString>("false"));

    scaffold()->openDrawer();
    EXPECT_TRUE(harness().runUntil([this] { return scaffold()->drawer()->x() == 0; }));
    EXPECT_EQ(menu()->row(developerKey), nullptr);

    // What the next start reads into the flag.
    EXPECT_FALSE(waitForTask(harness().storage().loadDevMenuState()));
}

} // namespace
} // namespace sonorell::tests
