// The back action on "/": a step back while the navigator can go back, else the open drawer
// closes, else the question whether to close the program, whose "Yes" alone ends it.
#include "app/home_fixture.h"

#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/utils/task_utils.h"
#include "core/navigation/i_back_navigator.h"

#include <QMouseEvent>

namespace sonorell::tests {
namespace {

// Holds a page below the current one as long as `canGoBack` says.
class RecordingBackNavigator final : public IBackNavigator {
public:
    bool canGoBack() const override { return canGo; }
    void goBack() override { ++steps; }
    bool canGo = true;
    int steps = 0;
};

enum class BackAction { escape, mouseBack };

class HomeBackGuardTest : public HomeFixture, public ::testing::WithParamInterface<BackAction> {
protected:
    void SetUp() override
    {
        startQuiet();
        selectHarbour();
        ASSERT_NE(openHome(), nullptr);
        ASSERT_EQ(layer()->routeCount(), 0) << "a selection leaves no universe form open";
    }

    // The back action as the desktop delivers it: Escape to what has the focus in the window, or
    // the mouse's back button on the page.
    void back(BackAction action = BackAction::escape)
    {
        if (action == BackAction::escape) {
            QWidget* focused = window.focusWidget();
            QTest::keyClick(focused ? focused : page.data(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(page, Qt::BackButton, {}, page->rect().center());
        }
        drainDialogEvents();
    }

    AttentionDialog* question() { return top() ? qobject_cast<AttentionDialog*>(top()->content()) : nullptr; }
};

TEST_P(HomeBackGuardTest, ANavigatorThatCanGoBackGoesBackAndAsksNothing)
{
    auto navigator = std::make_shared<RecordingBackNavigator>();
    router->scope()->provide<IBackNavigator>(navigator);
    scaffold()->openDrawer();
    back(GetParam());
    EXPECT_EQ(navigator->steps, 1);
    EXPECT_TRUE(scaffold()->isDrawerOpen()) << "the step back came first";
    EXPECT_EQ(layer()->routeCount(), 0);
}

TEST_P(HomeBackGuardTest, AnOpenDrawerCloses)
{
    scaffold()->openDrawer();
    harness.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(scaffold()->isDrawerOpen());
    back(GetParam());
    EXPECT_FALSE(scaffold()->isDrawerOpen());
    EXPECT_EQ(layer()->routeCount(), 0);
    EXPECT_TRUE(exit.codes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Actions, HomeBackGuardTest,
    ::testing::Values(BackAction::escape, BackAction::mouseBack),
    [](const ::testing::TestParamInfo<BackAction>& info) {
        return info.param == BackAction::escape ? std::string("Escape") : std::string("MouseBack");
    });

class HomeCloseQuestionTest : public HomeBackGuardTest { };

// Asked with nothing to go back to: a tap outside keeps the question, "No" leaves the program
// running, "Yes" ends it with code 0.
TEST_F(HomeCloseQuestionTest, OnlyYesEndsTheProgram)
{
    back();
    ASSERT_NE(question(), nullptr);
    const auto* message = qobject_cast<QLabel*>(question()->message());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Do you really want to close SR?"));
    EXPECT_EQ(message->font().pixelSize(), 14);
    EXPECT_EQ(message->font().weight(), QFont::Normal);

    tapBarrier(top());
    ASSERT_NE(question(), nullptr) << "an outside tap does not close it";
    back();
    EXPECT_EQ(layer()->routeCount(), 1) << "asked once at a time";

    tap(labelled(question(), QStringLiteral("No")));
    EXPECT_EQ(layer()->routeCount(), 0);
    EXPECT_TRUE(exit.codes.isEmpty());

    back();
    ASSERT_NE(question(), nullptr) << "asked again";
    tap(labelled(question(), QStringLiteral("Yes")));
    EXPECT_EQ(exit.codes, QList<int> { 0 });
}

// Escape over a dismissible dialog is the dialog's: it closes, and the page neither asks nor
// closes the drawer below it.
TEST_F(HomeCloseQuestionTest, EscapeOverADismissibleDialogClosesOnlyThatDialog)
{
    scaffold()->openDrawer();
    harness.advance(std::chrono::milliseconds(300));
    auto* dialog = AttentionDialog::yes([] {});
    startDetached([](QWidget* context, QWidget* shown) -> QCoro::Task<void> {
        auto closed = PopupDialogLayout::open(context, shown);
        co_await std::move(closed);
    }(page, dialog));
    drainDialogEvents();
    ASSERT_EQ(layer()->routeCount(), 1);

    back();
    EXPECT_EQ(layer()->routeCount(), 0);
    EXPECT_TRUE(scaffold()->isDrawerOpen());
    back();
    EXPECT_FALSE(scaffold()->isDrawerOpen()) << "the next one reaches the page again";
    EXPECT_EQ(layer()->routeCount(), 0);
}

} // namespace
} // namespace sonorell::tests
