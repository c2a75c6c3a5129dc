// The drawer's main menu over the application's wiring: its rows by update phase and demo mode,
// the content update row, going back from a sub-screen, the fading bands and the staging bar.
#include "app/home_fixture.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/round_text_button.h"
#include "features/drawer/view/drawer_screen.h"
#include "features/drawer/view/main_menu_screen.h"
#include "support/added_events.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "utils/bloc/bloc_observer.h"

#include <QScrollArea>
#include <QScrollBar>

namespace sonorell::tests {
namespace {

using Phase = UpdateOrchestrationPhase;

const QString kUniverseButton = QStringLiteral("menu_main_universe_button_key");
const QString kUniverseLabel = QStringLiteral("menu_main_universe_label_key");
const QString kPresetButton = QStringLiteral("menu_main_preset_button_key");
const QString kPresetLabel = QStringLiteral("menu_main_preset_label_key");
const QString kSkinsButton = QStringLiteral("menu_main_skins_button_key");
const QString kLoginButton = QStringLiteral("menu_main_login_button_key");
const QString kLibraryButton = QStringLiteral("menu_main_content_library_button_key");
const QString kUpdateButton = QStringLiteral("menu_main_content_update_button_key");

MainMenuRowView rowOf(const QList<MainMenuRowView>& rows, const QString& key)
{
    for (const MainMenuRowView& row : rows) {
        if (row.key == key) {
            return row;
        }
    }
    ADD_FAILURE() << "no row " << key.toStdString();
    return {};
}

// Every phase with and without demo mode: rows 1, 3 and 5 are disabled and rows 2 and 4 read
// "updating..." in every phase but completed and backgroundDownload; the login row is gone in
// demo mode; the update row reads "Show Download" during a background download.
TEST(MainMenuRowsTest, RowsByPhaseAndDemoMode)
{
    const QList<Phase> phases { Phase::idle, Phase::checkingPlan, Phase::download, Phase::backgroundDownload,
        Phase::install, Phase::loading, Phase::summary, Phase::completed };
    for (const Phase phase : phases) {
        for (const bool demo : { false, true }) {
            SCOPED_TRACE(toString(phase).toStdString() + (demo ? " demo" : ""));
            MainMenuFacts facts;
            facts.phase = phase;
            facts.demoEnabled = demo;
            facts.universeName = QStringLiteral("Sea");
            facts.presetName = QStringLiteral("Harbour");
            const bool running = phase != Phase::completed && phase != Phase::backgroundDownload;
            const QList<MainMenuRowView> rows = MainMenuScreen::describeRows(facts);

            QStringList keys;
            for (const MainMenuRowView& row : rows) {
                keys << row.key;
            }
            EXPECT_EQ(keys.mid(0, 8),
                (QStringList { kUniverseButton, kUniverseLabel, kPresetButton, kPresetLabel, kSkinsButton,
                    kLoginButton, kLibraryButton, kUpdateButton }));
            for (const QString& key : { kUniverseButton, kPresetButton, kSkinsButton }) {
                EXPECT_EQ(rowOf(rows, key).enabled, !running) << key.toStdString();
                EXPECT_TRUE(rowOf(rows, key).shown);
            }
            EXPECT_EQ(rowOf(rows, kUniverseLabel).label,
                running ? QStringLiteral("updating...") : QStringLiteral("Sea"));
            EXPECT_EQ(rowOf(rows, kPresetLabel).label,
                running ? QStringLiteral("updating...") : QStringLiteral("Harbour"));
            EXPECT_EQ(rowOf(rows, kLoginButton).shown, !demo);
            EXPECT_TRUE(rowOf(rows, kLibraryButton).enabled);
            EXPECT_TRUE(rowOf(rows, kUpdateButton).enabled);
            EXPECT_EQ(rowOf(rows, kUpdateButton).label,
                phase == Phase::backgroundDownload ? QStringLiteral("Show Download")
                                                   : QStringLiteral("Content Update"));
        }
    }
}

TEST(MainMenuRowsTest, NoSelectionLeavesTheLabelsEmpty)
{
    MainMenuFacts facts;
    facts.phase = Phase::completed;
    const QList<MainMenuRowView> rows = MainMenuScreen::describeRows(facts);
    EXPECT_EQ(rowOf(rows, kUniverseLabel).label, QString());
    EXPECT_EQ(rowOf(rows, kPresetLabel).label, QString());
}

class MainMenuTest : public HomeFixture {
public:
    explicit MainMenuTest(EnvironmentKey environment = EnvironmentKey::production)
        : HomeFixture(environment)
    {
    }

protected:
    ~MainMenuTest() override
    {
        BlocBase::setObserver(nullptr);
        resetPalettes();
    }

    // Home with "Harbour" selected, the drawer open.
    MainMenuScreen* openMenu()
    {
        EXPECT_NE(openHome(), nullptr);
        scaffold()->openDrawer();
        // The drawer slides in on the frame clock.
        EXPECT_TRUE(QTest::qWaitFor([this] { return scaffold()->drawer()->x() == 0; }, 5000));
        drainDialogEvents();
        return menu();
    }
    MainMenuScreen* menu() const
    {
        auto* drawer = page ? page->findChild<DrawerScreen*>() : nullptr;
        return drawer ? drawer->menu() : nullptr;
    }
    // The shown row's control below its holder.
    template <typename T = QWidget> T* control(const QString& key)
    {
        return qobject_cast<T*>(menu()->row(key));
    }

    // Each row shows as the facts describe it; a row not shown has no control.
    void expectShownAsDescribed()
    {
        for (const MainMenuRowView& row : MainMenuScreen::describeRows(menu()->facts())) {
            SCOPED_TRACE(row.key.toStdString());
            QWidget* shown = menu()->row(row.key);
            ASSERT_EQ(shown != nullptr, row.shown);
            if (!shown) {
                continue;
            }
            if (auto* label = qobject_cast<QLabel*>(shown)) {
                EXPECT_EQ(label->text(), row.label);
            } else if (auto* button = qobject_cast<TextButtonBase*>(shown)) {
                EXPECT_EQ(button->label(), row.label);
            }
            if (auto* v2 = qobject_cast<RoundTextButtonV2*>(shown)) {
                EXPECT_EQ(v2->isDisabled(), !row.enabled);
            }
        }
    }

    std::shared_ptr<AddedEvents> events = std::make_shared<AddedEvents>();
};

// The real holders: idle counts as running until the opening moves the phase to completed; the
// rows follow each change.
TEST_F(MainMenuTest, RowsFollowThePhaseAndTheSelection)
{
    startQuiet();
    selectHarbour();
    // Made before the opening moved the phase on.
    router->go(QStringLiteral("/"));
    page = qobject_cast<HomePage*>(router->page());
    ASSERT_NE(menu(), nullptr);
    ASSERT_NE(control<RoundTextButtonV2>(kPresetButton), nullptr);
    EXPECT_TRUE(control<RoundTextButtonV2>(kPresetButton)->isDisabled());
    EXPECT_EQ(control<QLabel>(kPresetLabel)->text(), QStringLiteral("updating..."));
    expectShownAsDescribed();

    for (int i = 0; i < 40 && !screen()->isOpeningDone(); ++i) {
        harness.advance(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(harness.get<UpdateOrchestrationBloc>()->phase(), Phase::completed);
    EXPECT_FALSE(control<RoundTextButtonV2>(kPresetButton)->isDisabled());
    EXPECT_EQ(control<QLabel>(kPresetLabel)->text(), QStringLiteral("Harbour"));
    expectShownAsDescribed();
}

// "Content Update" starts a run that shows its summary even with nothing to do, then reports
// the press; a run that fails ends in the error state, whose completed phase leaves the rows
// enabled.
TEST_F(MainMenuTest, ContentUpdateStartsASummaryRunAndAnErrorLeavesTheRowsEnabled)
{
    startQuiet();
    selectHarbour();
    openMenu();
    const auto orchestration = harness.get<UpdateOrchestrationBloc>();
    BlocBase::setObserver(events);
    usage->record.clear();
    tap(control<RoundTextButtonV2>(kUpdateButton));
    EXPECT_EQ(events->count(QStringLiteral("UpdateOrchestrationBloc:StartUpdateOrchestrationEvent")), 1);
    EXPECT_EQ(events->count(QStringLiteral("UpdateOrchestrationBloc:ResumeBackgroundDownloadEvent")), 0);
    EXPECT_EQ(usage->record, QStringList { "CheckDownloadButton" });
    ASSERT_TRUE(harness.runUntil([&orchestration] { return orchestration->phase() == Phase::summary; }));
    EXPECT_EQ(visits, QStringList { "/content_update_new" });
    orchestration->add(FinishUpdateOrchestrationEvent());
    ASSERT_TRUE(harness.runUntil([&orchestration] { return orchestration->phase() == Phase::completed; }));

    harness.backend().setRouteJson(QStringLiteral("/api/v1/customer/ownedAliases"), "{}", 500);
    orchestration->add(StartUpdateOrchestrationEvent(nullptr, true, std::nullopt));
    ASSERT_TRUE(harness.runUntil([&orchestration] {
        return dynamic_cast<const UpdateOrchestrationErrorState*>(orchestration->state().get()) != nullptr;
    }));
    EXPECT_EQ(orchestration->phase(), Phase::completed);
    openMenu();
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(control<RoundTextButtonV2>(kPresetButton)->isDisabled());
    EXPECT_EQ(control<QLabel>(kPresetLabel)->text(), QStringLiteral("Harbour"));
}

// Called while the login dialog is open, going back closes only that dialog; called again it
// closes the drawer.
TEST_F(MainMenuTest, GoingBackClosesTheSubScreenThenTheDrawer)
{
    startQuiet();
    selectHarbour();
    openMenu();
    usage->record.clear();
    tap(control<RoundTextButton>(kLoginButton));
    ASSERT_EQ(layer()->routeCount(), 1);
    EXPECT_EQ(usage->record, QStringList { "LoginButton" });

    menu()->goToPreviousScreen();
    drainDialogEvents();
    EXPECT_EQ(layer()->routeCount(), 0);
    EXPECT_TRUE(scaffold()->isDrawerOpen());
    menu()->goToPreviousScreen();
    EXPECT_FALSE(scaffold()->isDrawerOpen());
}

TEST_F(MainMenuTest, TheCloseButtonReportsAndClosesTheDrawer)
{
    startQuiet();
    selectHarbour();
    openMenu();
    usage->record.clear();
    auto* close = menu()->findChild<ButtonBase*>(QString::fromLatin1(MainMenuScreen::kCloseButtonKey));
    ASSERT_NE(close, nullptr);
    tap(close);
    EXPECT_EQ(usage->record, QStringList { "CloseButton" });
    EXPECT_FALSE(scaffold()->isDrawerOpen());
}

// A menu that fits shows no band; scrolled into the middle of a long one it shows both, each
// fading from the drawer's colour at the list's edge.
TEST_F(MainMenuTest, FadingBandsShowOnlyWhereTheListScrollsOn)
{
    startQuiet();
    selectHarbour();
    openMenu();
    MainMenuScreen* shown = menu();
    ASSERT_NE(shown, nullptr);
    QScrollBar* scroll = shown->list()->verticalScrollBar();
    auto* topBand = shown->findChild<QWidget*>(QStringLiteral("menu_main_top_fade"));
    auto* bottomBand = shown->findChild<QWidget*>(QStringLiteral("menu_main_bottom_fade"));
    ASSERT_NE(topBand, nullptr);
    // A drawer tall enough for every row.
    QWidget* drawer = shown->parentWidget();
    drawer->resize(drawer->width(), 1400);
    drainDialogEvents();
    EXPECT_EQ(scroll->maximum(), 0);
    EXPECT_TRUE(shown->atTop());
    EXPECT_TRUE(shown->atBottom());
    EXPECT_FALSE(topBand->isVisible());
    EXPECT_FALSE(bottomBand->isVisible());

    // A drawer too low for the rows.
    drawer->resize(drawer->width(), 180);
    drainDialogEvents();
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_FALSE(shown->atBottom()) << "a change of the range counts as a change of the list";
    // The preset button's middle at the list's top edge.
    QWidget* preset = control<QWidget>(kPresetButton);
    scroll->setValue(preset->mapTo(shown->list()->widget(), preset->rect().center()).y());
    drainDialogEvents();
    ASSERT_GT(scroll->value(), 0);
    ASSERT_LT(scroll->value(), scroll->maximum());
    EXPECT_FALSE(shown->atTop());
    EXPECT_FALSE(shown->atBottom());
    EXPECT_TRUE(topBand->isVisible());
    EXPECT_TRUE(bottomBand->isVisible());
    const QRect scrolled = shown->list()->geometry();
    const QImage shot = shown->grab().toImage();
    const QImage content = shown->list()->grab().toImage();
    const QPoint top(scrolled.center().x(), scrolled.top());
    EXPECT_TRUE(colorNear(shot.pixelColor(top), MainColors::dark, 4));
    EXPECT_NE(content.pixelColor(top - scrolled.topLeft()), MainColors::dark)
        << "the button lies below the band";
    EXPECT_TRUE(colorNear(shot.pixelColor(scrolled.center().x(), scrolled.bottom()), MainColors::dark, 4));
    // Inset 40 at the sides.
    EXPECT_EQ(topBand->geometry(), QRect(scrolled.left() + 40, scrolled.top(), scrolled.width() - 80, 64));
    EXPECT_EQ(bottomBand->geometry(),
        QRect(scrolled.left() + 40, scrolled.bottom() - 63, scrolled.width() - 80, 64));
    saveToGalleryInBothPalettes(*drawer, QStringLiteral("main_menu_scrolled"));
}

struct BarCase {
    const char* name;
    EnvironmentKey environment;
    QString title;
    QColor bar;
};

class MainMenuBarTest : public MainMenuTest, public ::testing::WithParamInterface<BarCase> {
public:
    MainMenuBarTest()
        : MainMenuTest(GetParam().environment)
    {
    }
};

TEST_P(MainMenuBarTest, TheAppBarMarksStaging)
{
    startQuiet();
    selectHarbour();
    openMenu();
    EXPECT_EQ(menu()->title()->text(), GetParam().title);
    const QImage bar = menu()->appBar()->grab().toImage();
    EXPECT_EQ(bar.pixelColor(bar.width() - 4, bar.height() / 2), GetParam().bar);
    saveToGalleryInBothPalettes(window, QStringLiteral("main_menu_") + QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Environments, MainMenuBarTest,
    ::testing::Values(BarCase { "production", EnvironmentKey::production, QString(), MainColors::dark },
        BarCase { "staging", EnvironmentKey::staging, QStringLiteral("Orrin Staging"), QColor(Qt::yellow) }),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::tests
