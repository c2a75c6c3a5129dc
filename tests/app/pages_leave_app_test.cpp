// Escape and the mouse's back button leave a page as its Close does, through the whole program:
// the preset list after a rename confirmed with Enter, the page of a file that is not a preset and
// the content update's summary.
#include "app_program_walk.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/dialogs/name_field.h"
#include "core/navigation/route_rules.h"
#include "features/drawer/view/presets/expansion_list.h"
#include "features/drawer/view/presets/expansion_subtitle.h"
#include "features/drawer/view/presets/expansion_title.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "routes/home/home_page.h"
#include "support/added_events.h"
#include "support/local_backend.h"
#include "support/sample_catalogue.h"

#include <QFile>
#include <QScopeGuard>

namespace sonorell::tests {
namespace {

enum class Page { presetListAfterRename, notAPreset, updateSummary };
enum class PageWay { escape, backButton, heldEscape, twoQuickEscapes };

struct PageLeaveCase {
    const char* name;
    Page page;
    PageWay way;
};

// The placeholders scripts/run starts from, with the local back end's addresses in place of theirs.
nlohmann::json localBackendSettings(const LocalBackend& backend)
{
    QFile placeholders(QStringLiteral(SONORELL_TEST_DATA_DIR "/../../scripts/dev_protected_settings.json"));
    EXPECT_TRUE(placeholders.open(QIODevice::ReadOnly));
    const auto base = nlohmann::ordered_json::parse(placeholders.readAll().toStdString());
    return nlohmann::json::parse(backend.settings(base).dump());
}

class PagesLeaveAppTest : public AppProgramWalk, public ::testing::WithParamInterface<PageLeaveCase> {
protected:
    QString highlighted()
    {
        const auto* selected = std::get_if<PresetSelectedState>(&harness().get<PresetBloc>()->state());
        return selected ? selected->preset.data().defaultDisplayName() : QString();
    }

    static ExpansionSubtitle* shownRow(const QString& title)
    {
        for (ScenePresetScreen* list : shownWidgets<ScenePresetScreen>()) {
            for (ExpansionTitle* group : list->list()->groups()) {
                for (ExpansionSubtitle* row : group->rows()) {
                    if (row->viewModel().title == title) {
                        return row;
                    }
                }
            }
        }
        return nullptr;
    }

    // Watch loaded; the drawer's preset list copies it as "Watch #1", which the list highlights,
    // and renames the copy in place, confirmed with Enter.
    void openListAfterRename()
    {
        startOnSampleProfile();
        ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
        QTest::mouseClick(shownWidgets<UniverseTile>().first(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([] { return shownRow(QLatin1String(SampleCatalogue::kWatch)) != nullptr; }));
        QTest::mouseClick(shownRow(QLatin1String(SampleCatalogue::kWatch))->titleView(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([this] { return highlighted() == QLatin1String(SampleCatalogue::kWatch); }));
        ASSERT_TRUE(click(QStringLiteral("Load")));
        ASSERT_TRUE(runUntil(
            [] { return shownWidgets<ScenePresetScreen>().isEmpty() && !shownLocations().isEmpty(); }));

        SoundboardScaffold* scaffold = SoundboardScaffold::current();
        tap(scaffold->menuButton()->body());
        ASSERT_TRUE(click(QStringLiteral("Preset"))) << shownTexts();
        ASSERT_TRUE(runUntil([] { return shownWidgets<ScenePresetScreen>().size() == 1; }));
        tap(shownWidgets<ScenePresetScreen>().first()->findChild<ButtonBase*>(
            QString::fromLatin1(ScenePresetScreen::kCopyButtonKey)));
        ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
        const QString copy = QLatin1String(SampleCatalogue::kWatch) + QStringLiteral(" #1");
        ASSERT_TRUE(runUntil([this, &copy] { return highlighted() == copy && shownRow(copy); }));
        ExpansionSubtitle* row = shownRow(copy);
        tap(row->editButton());
        harness().settle();
        ASSERT_TRUE(row->nameField()->hasFocus());
        row->nameField()->setText(QStringLiteral("Night watch"));
        QTest::keyClick(row->nameField(), Qt::Key_Return);
        ASSERT_TRUE(runUntil([] { return shownRow(QStringLiteral("Night watch")) != nullptr; }));
        ASSERT_FALSE(row->nameField()->isVisible());
    }

    // Started with a file that is not a preset.
    void openNotAPreset()
    {
        const QString path = m_kept.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"notes\": []}");
        file.close();
        startLink->link = QUrl::fromLocalFile(path).toString();
        startProgram();
        ASSERT_TRUE(runUntil([] {
            return showsText(QStringLiteral("This file is not a valid Sonorell preset."));
        })) << shownTexts();
        ASSERT_EQ(shownPath(), QLatin1String(RouteRules::kSharedPreset));
    }

    // A first installation from the local back end, up to its summary.
    void openUpdateSummary()
    {
        replaceHarness({ .withBannerHost = false, .protectedSettings = localBackendSettings(m_backend) });
        harness().startUp();
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Download"))) << shownTexts();
        ASSERT_TRUE(click(QStringLiteral("ACCEPT & CONTINUE"))) << shownTexts();
        ASSERT_TRUE(runUntil([] { return showsText(QStringLiteral("Installation Summary")); }))
            << shownTexts();
    }

    // As the desktop delivers them: Escape to what has the focus in the window (the window itself
    // when nothing has), the back button where the page's title lies. Two quick Escapes both come
    // before the program runs on.
    void leave(PageWay way, const std::function<void()>& afterEachRepeat = {})
    {
        const auto escape = [this] {
            QWidget* focused = window.focusWidget();
            QTest::keyClick(focused ? focused : &window, Qt::Key_Escape);
        };
        switch (way) {
        case PageWay::escape:
            escape();
            break;
        case PageWay::twoQuickEscapes:
            escape();
            escape();
            break;
        case PageWay::heldEscape:
            holdEscape(afterEachRepeat);
            break;
        case PageWay::backButton: {
            QWidget* under = window.childAt(window.width() / 2, 20);
            ASSERT_NE(under, nullptr);
            QTest::mouseClick(
                under, Qt::BackButton, {}, under->mapFrom(&window, QPoint(window.width() / 2, 20)));
            break;
        }
        }
        harness().settle();
    }

    void open(Page page)
    {
        switch (page) {
        case Page::presetListAfterRename:
            openListAfterRename();
            break;
        case Page::notAPreset:
            openNotAPreset();
            break;
        case Page::updateSummary:
            openUpdateSummary();
            break;
        }
    }

    void expectLeftAsClose(Page page)
    {
        switch (page) {
        case Page::presetListAfterRename:
            ASSERT_TRUE(runUntil([] { return shownWidgets<ScenePresetScreen>().isEmpty(); }))
                << "the list stays open: " << shownTexts();
            // As Close: the highlight is back on the preset that plays.
            EXPECT_EQ(highlighted(), QLatin1String(SampleCatalogue::kWatch));
            break;
        case Page::notAPreset:
            ASSERT_TRUE(runUntil([this] { return shownPath() == QLatin1String(RouteRules::kHome); }))
                << shownPath().toStdString();
            break;
        case Page::updateSummary:
            ASSERT_TRUE(runUntil([this] {
                return shownPath() == QLatin1String(RouteRules::kHome)
                    && !showsText(QStringLiteral("Installation Summary"));
            })) << shownPath().toStdString()
                << ": " << shownTexts();
            // As Close: the run is over, and the universe start-up form follows.
            ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
            break;
        }
    }

    LocalBackend m_backend;
};

const PageLeaveCase kPageCases[] = {
    { "PresetListAfterRenameEscape", Page::presetListAfterRename, PageWay::escape },
    { "PresetListAfterRenameBackButton", Page::presetListAfterRename, PageWay::backButton },
    { "NotAPresetEscape", Page::notAPreset, PageWay::escape },
    { "NotAPresetBackButton", Page::notAPreset, PageWay::backButton },
    { "UpdateSummaryEscape", Page::updateSummary, PageWay::escape },
    { "UpdateSummaryBackButton", Page::updateSummary, PageWay::backButton },
};

TEST_P(PagesLeaveAppTest, EscapeAndTheBackButtonLeaveAsClose)
{
    const PageLeaveCase& leaving = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(leaving.page));
    leave(leaving.way);
    ASSERT_NO_FATAL_FAILURE(expectLeftAsClose(leaving.page));
    EXPECT_TRUE(exit.codes.isEmpty());
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

class PagesLeftOnceAppTest : public PagesLeaveAppTest { };

// A held Escape is one press: the page is left once, as by Close, and the key's repeats neither
// leave it again nor reach the page below (the home page would ask whether to close the program).
// Nor do two quick Escapes on the summary, which stays until its Finish is handled, finish twice.
TEST_P(PagesLeftOnceAppTest, AsByClose)
{
    const PageLeaveCase& leaving = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(leaving.page));
    auto finishes = std::make_shared<AddedEvents>();
    BlocBase::setObserver(finishes);
    const auto observed = qScopeGuard([] { BlocBase::setObserver(nullptr); });
    bool askedToClose = false;
    const auto lookForTheCloseQuestion = [&askedToClose] {
        askedToClose = askedToClose || showsText(QString::fromLatin1(HomePage::kCloseQuestion));
    };
    leave(leaving.way, lookForTheCloseQuestion);
    ASSERT_NO_FATAL_FAILURE(expectLeftAsClose(leaving.page));
    harness().advance(std::chrono::seconds(1));
    harness().settle();
    lookForTheCloseQuestion();
    EXPECT_FALSE(askedToClose) << shownTexts();
    if (leaving.page == Page::updateSummary) {
        EXPECT_EQ(finishes->count(QStringLiteral("UpdateOrchestrationBloc:FinishUpdateOrchestrationEvent")), 1);
    }
    EXPECT_TRUE(exit.codes.isEmpty());
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Pages, PagesLeaveAppTest, ::testing::ValuesIn(kPageCases),
    [](const ::testing::TestParamInfo<PageLeaveCase>& info) { return std::string(info.param.name); });

const PageLeaveCase kOnceCases[] = {
    { "PresetListAfterRenameHeldEscape", Page::presetListAfterRename, PageWay::heldEscape },
    { "NotAPresetHeldEscape", Page::notAPreset, PageWay::heldEscape },
    { "UpdateSummaryHeldEscape", Page::updateSummary, PageWay::heldEscape },
    { "UpdateSummaryTwoQuickEscapes", Page::updateSummary, PageWay::twoQuickEscapes },
};

INSTANTIATE_TEST_SUITE_P(Pages, PagesLeftOnceAppTest, ::testing::ValuesIn(kOnceCases),
    [](const ::testing::TestParamInfo<PageLeaveCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::tests
