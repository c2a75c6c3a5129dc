/*
 * Opens pages, dialogs and the drawer in a real window and checks how the navigator takes them
 * down again. Routes lie in one stack whether the navigator pushed them or the modal layer opened
 * them, and the drawer counts only once that stack is empty. Closing is partly deferred, so the
 * tests drain events before they look at what is left. The last test checks that the instance
 * cache hands out the router's own objects.
 */
#include "common/widgets/modal/modal_layer.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "app/view/sr_navigator.h"
#include "app/view/sr_router.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/utils/task_utils.h"
#include "core/global_data/intent_data.h"
#include "support/virtual_animation_clock.h"
#include "utils/instance_cache/instance_cache.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// The soundboard's scaffold with its drawer in a shown window, and the window's navigator.
class NavigatorTest : public ::testing::Test {
public:
    NavigatorTest()
    {
        window.resize(640, 720);
        scaffold->setGeometry(0, 0, 640, 720);
        window.show();
        drainDialogEvents();
    }

    // Reads the label of the topmost route. An empty string stands for no layer, no route or
    // content that is not a label, which lets the tests write "nothing on top" as QString().
    QString topText() const
    {
        auto* layer = window.findChild<ModalLayer*>();
        ModalRoute* top = layer ? layer->topRoute() : nullptr;
        auto* label = top ? qobject_cast<QLabel*>(top->content()) : nullptr;
        return label ? label->text() : QString();
    }

    VirtualAnimationClock clock;
    QWidget window;
    // The window is the scaffold's Qt parent and deletes it, so the fixture does not. The window
    // must be declared first, as both this and the navigator take its address.
    SoundboardScaffold* scaffold = new SoundboardScaffold(std::make_shared<AppScope>(), &window);
    SRNavigator navigator { &window };
};

TEST_F(NavigatorTest, PopClosesPagesAndDialogsInOrderThenTheDrawer)
{
    EXPECT_FALSE(navigator.pop()) << "nothing open";
    scaffold->openDrawer();
    ModalRoute* page = navigator.push(new QLabel(QStringLiteral("page")));
    EXPECT_EQ(page->contentRect(), QRect(QPoint(0, 0), window.size())) << "a page covers the window";
    auto dialogResult = ModalLayer::of(&window)->open(new QLabel(QStringLiteral("dialog")));
    drainDialogEvents();

    // Each row holds what is seen before a pop. In the third no route is left, so canPop is false,
    // yet pop still returns true because it closes the drawer; only the fourth pop finds nothing.
    const std::vector<std::pair<QString, bool>> steps { { QStringLiteral("dialog"), true },
        { QStringLiteral("page"), true }, { QString(), false } };
    for (const auto& [top, canPop] : steps) {
        EXPECT_EQ(topText(), top);
        EXPECT_EQ(navigator.canPop(), canPop);
        EXPECT_TRUE(scaffold->isDrawerOpen()) << "the drawer waits below every route";
        EXPECT_TRUE(navigator.pop());
        drainDialogEvents();
    }
    EXPECT_FALSE(scaffold->isDrawerOpen());
    EXPECT_FALSE(navigator.pop());
    // Popping without a value completes the dialog's task with an empty result, so its opener does
    // not wait forever.
    EXPECT_EQ(waitForTask(std::move(dialogResult)), std::nullopt);
}

TEST_F(NavigatorTest, PopUntilRootClosesEveryRouteAndTheDrawer)
{
    scaffold->openDrawer();
    auto dialogResult = ModalLayer::of(&window)->open(new QLabel(QStringLiteral("dialog")));
    // The QPointer turns null when the route is deleted, which shows that the page is destroyed
    // and not merely hidden. Here the page lies above the dialog, the reverse of the test before.
    QPointer<ModalRoute> page = navigator.push(new QLabel(QStringLiteral("page")));
    drainDialogEvents();

    navigator.popUntilRoot();
    drainDialogEvents();
    // Objects given to deleteLater may outlast ordinary event processing outside a running loop,
    // so their deletion is forced before the page is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(navigator.canPop());
    EXPECT_FALSE(scaffold->isDrawerOpen());
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(waitForTask(std::move(dialogResult)), std::nullopt);
}

TEST_F(NavigatorTest, TheResultOfAPoppedPageArrivesAtItsOpener)
{
    // The result is taken before another page covers the picker. The first pop closes that upper
    // page, so its 1 must not reach the picker; the second pop delivers "picked".
    auto result = navigator.push(new QLabel(QStringLiteral("picker")))->result();
    navigator.push(new QLabel(QStringLiteral("above")));
    navigator.pop(QVariant(1));
    navigator.pop(QVariant(QStringLiteral("picked")));
    EXPECT_EQ(waitForTask(std::move(result)), QVariant(QStringLiteral("picked")));
}

TEST_F(NavigatorTest, TheInstanceCacheFindsTheRoutersNavigatorAndMessenger)
{
    SRRouter::registerBuiltIns();
    IntentData intent;
    const std::shared_ptr<SRRouter> router
        = SRRouter::create(std::make_shared<AppScope>(), intent, std::nullopt, &window);
    SRInstanceCache cache
        = SRInstanceCache::fromContext<SRRouter, SRNavigator, SnackBarMessenger>(router->scope());
    // Addresses are compared, since an equal but separate instance would act on other routes.
    EXPECT_EQ(cache.get<SRRouter>().get(), router.get());
    EXPECT_EQ(cache.get<SRNavigator>().get(), &router->navigator());

    cache.get<SnackBarMessenger>()->showSnackBar(QStringLiteral("Saved"));
    // An assertion, because the next line dereferences the pointer.
    ASSERT_NE(SnackBar::current(&window), nullptr);
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Saved"));
}

} // namespace
} // namespace sonorell::tests
