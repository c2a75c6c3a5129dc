/*
 * Checks the layer that stacks modal routes over a window, and the helper that runs a callback
 * after a widget's first paint. The modal tests push content onto the layer of a small window,
 * send input to the route, its content or the widget below, and look at the closing signals, the
 * awaited value or the scope. Closing takes effect in two steps: the route counts as closed at
 * once, while the tests drain events before they look at the layer's stack.
 */
#include "common/widgets/after_first_frame.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/utils/task_utils.h"
#include "utils/bloc/cubit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>

using namespace sonorell;

namespace {

// A minimal state holder that starts with false. The scope test needs only its identity and
// whether it is closed.
class FlagCubit : public Cubit<bool> {
public:
    FlagCubit()
        : Cubit<bool>("FlagCubit", false)
    {
    }
};

// The button fills the whole host, so input that gets past the overlay is certain to reach it. It
// is a child of the host and is deleted with it.
struct Window {
    Window()
    {
        host.resize(400, 300);
        below = new QPushButton(QStringLiteral("below"), &host);
        below->setGeometry(0, 0, 400, 300);
        host.show();
    }
    QWidget host;
    QPushButton* below;
};

// Much smaller than the host, so that a point such as (5, 5) in the corner hits the barrier and
// not the content.
QWidget* dialogContent()
{
    auto* content = new QPushButton(QStringLiteral("ok"));
    content->setFixedSize(100, 50);
    return content;
}

void drainEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(ModalLayer, BarrierTapDismissesOnlyADismissibleRoute)
{
    for (const bool dismissible : { true, false }) {
        Window window;
        ModalRouteOptions options;
        options.barrierDismissible = dismissible;
        ModalRoute* route = ModalLayer::of(&window.host)->push(dialogContent(), options);
        QSignalSpy closed(route, &ModalRoute::routeClosed);
        // A tap on the content is not a barrier tap.
        QTest::mouseClick(route, Qt::LeftButton, {}, route->contentRect().center());
        EXPECT_EQ(closed.count(), 0);
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(closed.count(), dismissible ? 1 : 0) << dismissible;
    }
}

TEST(ModalLayer, OpenerAwaitsTheValueOrNoneForADismissal)
{
    Window window;
    ModalLayer* layer = ModalLayer::of(&window.host);

    auto* content = dialogContent();
    // The route is looked up at the time of the click. It does not exist yet when the connection
    // is made, as the content is opened only afterwards.
    QObject::connect(static_cast<QPushButton*>(content), &QPushButton::clicked, content,
        [content] { ModalRoute::of(content)->close(QVariant(42)); });
    auto answered = layer->open(content);
    drainEvents();
    QTest::mouseClick(content, Qt::LeftButton);
    const std::optional<QVariant> value = waitForTask(std::move(answered));
    ASSERT_TRUE(value.has_value());
    // The 42 given to close() arrives at the opener as the task's value, whereas the dismissal
    // below gives an empty optional.
    EXPECT_EQ(value->toInt(), 42);

    auto dismissed = layer->open(dialogContent());
    drainEvents();
    // Opened with the default options, which allow a tap on the barrier to dismiss the route.
    QTest::mouseClick(layer->topRoute(), Qt::LeftButton, {}, QPoint(5, 5));
    const std::optional<QVariant> none = waitForTask(std::move(dismissed));
    EXPECT_FALSE(none.has_value());
    drainEvents();
    // Checked after a drain: when the last route is gone the layer hides, so that it no longer
    // covers the window.
    EXPECT_EQ(layer->routeCount(), 0);
    EXPECT_FALSE(layer->isVisible());
}

namespace {

// Content that leaves in its own way: it refuses the close requests while it holds on.
class HoldingContent : public QWidget {
public:
    HoldingContent() { setFixedSize(100, 50); }
    bool holding = true;
    int requests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Counted before the answer is given, so refused requests are included.
        ++requests;
        event->setAccepted(!holding);
    }
};

} // namespace

// Escape, a tap outside and the mouse's back button each ask the content before the route closes:
// content that refuses keeps its route, content that agrees lets it close.
TEST(ModalLayer, EveryDismissalAsksTheContentFirst)
{
    const std::function<void(ModalRoute*)> ways[] = {
        [](ModalRoute* route) { QTest::keyClick(route->content(), Qt::Key_Escape); },
        [](ModalRoute* route) { QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5)); },
        [](ModalRoute* route) { QTest::mouseClick(route->content(), Qt::BackButton, {}, QPoint(5, 5)); },
    };
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(way);
        Window window;
        auto* content = new HoldingContent();
        ModalRoute* route = ModalLayer::of(&window.host)->push(content);
        QSignalSpy closed(route, &ModalRoute::routeClosed);
        // The same way is used twice on one route: first the content refuses, then it agrees. The
        // count of 1 and then 2 shows that each attempt asks exactly once.
        ways[way](route);
        EXPECT_EQ(content->requests, 1);
        EXPECT_EQ(closed.count(), 0);
        content->holding = false;
        ways[way](route);
        EXPECT_EQ(content->requests, 2);
        EXPECT_EQ(closed.count(), 1);
    }
}

TEST(ModalLayer, BlocksInputBelowTheTopRoute)
{
    Window window;
    QSignalSpy belowClicked(window.below, &QPushButton::clicked);
    ModalLayer* layer = ModalLayer::of(&window.host);
    auto* lowerContent = static_cast<QPushButton*>(dialogContent());
    QSignalSpy lowerClicked(lowerContent, &QPushButton::clicked);
    ModalRoute* lower = layer->push(lowerContent);
    // The upper barrier is transparent and cannot be dismissed, so the blocking depends neither on
    // its colour nor on the route closing.
    ModalRoute* upper = layer->push(dialogContent(), { QColor(Qt::transparent), false });

    // Sent straight to the widgets, past the overlay's hit testing.
    QTest::mouseClick(window.below, Qt::LeftButton);
    // Space would press a button that takes keys, so this covers the keyboard as well as the
    // mouse.
    QTest::keyClick(window.below, Qt::Key_Space);
    QTest::mouseClick(lowerContent, Qt::LeftButton);
    EXPECT_EQ(belowClicked.count(), 0);
    EXPECT_EQ(lowerClicked.count(), 0);

    upper->close();
    // The layer gives the input back to the route below while the events are drained, so its
    // content is clicked only after that.
    drainEvents();
    EXPECT_EQ(layer->topRoute(), lower);
    QTest::mouseClick(lowerContent, Qt::LeftButton);
    EXPECT_EQ(lowerClicked.count(), 1) << "the route below takes input again once on top";
    lower->close();
    drainEvents();
    // With no route left, the window's own button works again, which also shows that the earlier
    // clicks were held back by the layer.
    QTest::mouseClick(window.below, Qt::LeftButton);
    EXPECT_EQ(belowClicked.count(), 1);
}

TEST(ModalLayer, ARouteClosesOnlyTheHoldersItMadeItself)
{
    Window window;
    auto openerScope = std::make_shared<AppScope>();
    auto provided = std::make_shared<FlagCubit>();
    openerScope->provide<FlagCubit>(provided);

    ModalRoute* route = ModalLayer::of(&window.host)->push(dialogContent(), {}, openerScope);
    // The route's scope also finds what the opener's scope provides, and it is the same object,
    // not a copy.
    EXPECT_EQ(route->scope()->find<FlagCubit>(), provided) << "the opener's holder is not seen";
    // A type of its own, so that the lookup can tell the route's holder from the opener's, which
    // is found as FlagCubit.
    struct OwnCubit : FlagCubit { };
    auto own = route->own(std::make_shared<OwnCubit>());
    EXPECT_EQ(route->scope()->find<OwnCubit>(), own);

    route->close();
    // Closing the route closes what was handed to own(), but the opener still uses its holder, and
    // closing that would break it.
    EXPECT_TRUE(own->isClosed());
    EXPECT_FALSE(provided->isClosed());
}

TEST(ModalLayer, BlurredBackdropIsGrabbedFromWhatLiesBelow)
{
    Window window;
    window.below->setStyleSheet(QStringLiteral("background: #ff0000;"));
    drainEvents();
    ModalRouteOptions options;
    options.backdropBlurRadius = 10;
    // Without a colour of its own the barrier cannot tint the result, so the red measured can only
    // come from the button below.
    options.barrierColor = Qt::transparent;
    ModalRoute* route = ModalLayer::of(&window.host)->push(dialogContent(), options);
    const QImage shown = route->grab().toImage();
    // A point near the upper edge, away from the content. The limit of 200 instead of 255 leaves
    // room for the blur.
    const QColor corner = shown.pixelColor(200, 10);
    EXPECT_GT(corner.red(), 200) << "the content below is not drawn behind the barrier";
}

TEST(AfterFirstFrame, RunsOnceAfterThePaintOnlyWhileTheWidgetLives)
{
    int calls = 0;
    {
        QWidget widget;
        widget.resize(50, 50);
        runAfterFirstFrame(&widget, [&calls] { ++calls; });
        // The widget is not shown yet, so no paint can have happened and the callback must still
        // be waiting.
        drainEvents();
        EXPECT_EQ(calls, 0) << "ran before the widget was painted";
        widget.show();
        // repaint() paints before it returns. A callback run from within the painting would
        // therefore already be counted in the next check.
        widget.repaint();
        EXPECT_EQ(calls, 0) << "ran inside the frame";
        drainEvents();
        // A second paint must not run the callback again, so the count stays at 1.
        widget.repaint();
        drainEvents();
        EXPECT_EQ(calls, 1);
    }
    auto* gone = new QWidget;
    gone->show();
    runAfterFirstFrame(gone, [&calls] { ++calls; });
    gone->repaint();
    // Deleted after the paint but before the event loop runs, so the callback is already due and
    // has to be dropped with its widget.
    delete gone;
    drainEvents();
    EXPECT_EQ(calls, 1);
}

// A widget wholly covered by an opaque child is never painted itself: its frame counts as painted
// when the child is, and a paint elsewhere does not count.
TEST(AfterFirstFrame, APaintOfACoveringChildCountsAndOneElsewhereDoesNot)
{
    QWidget window;
    window.resize(120, 60);
    auto* covered = new QWidget(&window);
    covered->setGeometry(0, 0, 60, 60);
    auto* cover = new QWidget(covered);
    // Tells Qt that this child fills its whole area, so Qt need not paint the parent under it.
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    cover->setGeometry(covered->rect());
    auto* beside = new QWidget(&window);
    beside->setGeometry(60, 0, 60, 60);
    window.show();
    // The paints caused by showing the window are finished before the callback is registered;
    // otherwise one of them could trigger it.
    drainEvents();
    int calls = 0;
    runAfterFirstFrame(covered, [&calls] { ++calls; });
    // Lies in the same window but outside the covered widget: 60 to 120 against 0 to 60.
    beside->repaint();
    drainEvents();
    EXPECT_EQ(calls, 0) << "a paint outside the widget counted";
    cover->repaint();
    drainEvents();
    EXPECT_EQ(calls, 1);
    // The helper also stops watching after a paint seen through the child, so another one changes
    // nothing.
    cover->repaint();
    drainEvents();
    EXPECT_EQ(calls, 1);
}
