/*
 * Drives the button widgets with synthetic pointer events and checks their actions, pressed and
 * hover flags, geometry and painted pixels. A Host window gives a button its size, and tap,
 * slideAway and hover play the pointer and drain the event loop so that the flags are up to date.
 * Looks are checked by rendering a widget to an image and reading single pixels near bodyRect(),
 * the painted body without its shadow margin. The palette switch is shared by the whole program,
 * so the fixture puts it back after each test.
 */
#include "common/blocs/switch_cubit.h"
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/buttons/custom_round_button.h"
#include "common/widgets/buttons/gradient_circle_button.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/popup_button.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/buttons/round_raised_button2.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/buttons/tween_button.h"
#include "common/constants/accent_colors.h"
#include "common/widgets/icons/app_icons.h"
#include "support/gui/widget_render.h"
#include "support/log_capture.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/virtual_animation_clock.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <memory>

using namespace sonorell;
using namespace std::chrono_literals;
using sonorell::tests::colorNear;
using sonorell::tests::pixelAt;
using sonorell::tests::renderWidget;

namespace {

QWidget* icon(const char* name)
{
    return IconView::glyph(QString::fromLatin1(name), MainColors::ultraLight, 24);
}

// A window that hosts one control at a size, shown offscreen so that pointer events reach it.
struct Host {
    explicit Host(QSize size)
    {
        window.resize(size);
        layout = new QVBoxLayout(&window);
        // Without margins a single control fills the whole window, so tests can derive its size
        // from the window's.
        layout->setContentsMargins(0, 0, 0, 0);
    }
    template <typename W> W* add(W* widget)
    {
        // The layout makes the window the parent, so the Host deletes the widgets that tests
        // create with new.
        layout->addWidget(widget);
        window.show();
        // A widget added to a window that is already visible stays hidden until it is shown
        // itself, which matters for the second control in one Host.
        widget->show();
        // Applies the sizes now, so that callers can use bodyRect() right after add() without
        // waiting for the event loop.
        layout->activate();
        return widget;
    }
    QWidget window;
    QVBoxLayout* layout;
};

QPoint centreOf(const QRectF& rect)
{
    return rect.center().toPoint();
}

void tap(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    // Draining between press and release lets the press take full effect first, as with a real
    // finger or mouse.
    tests::drainEvents();
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    tests::drainEvents();
}

// Press inside, then let go outside the widget: the pointer slid away.
void slideAway(QWidget* widget, QPoint from)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    tests::drainEvents();
    // 40 pixels past the right and bottom edges, so the point is outside whatever the size of the
    // widget.
    const QPoint outside(widget->width() + 40, widget->height() + 40);
    QTest::mouseMove(widget, outside);
    // The release still goes to the pressed widget, as Qt's mouse grab does for a real pointer.
    // Only its position tells the button that the pointer has left.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, outside);
    tests::drainEvents();
}

void hover(QWidget* widget, bool in)
{
    if (in) {
        // The events are sent straight to the widget, so the place of the real cursor plays no
        // part. sendEvent() returns after delivery and takes no ownership, hence the events on the
        // stack.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
    tests::drainEvents();
}

// Content of one opaque colour, so that its alpha shows the dimming.
class Swatch : public QWidget {
public:
    QSize sizeHint() const override { return { 20, 20 }; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

class ButtonFamily : public ::testing::Test {
protected:
    // A test that fails midway would otherwise leave the old palette on for the tests after it.
    void TearDown() override
    {
        appSwitches().useOldColorPalette = false;
        tests::resetPalettes();
    }
};

} // namespace

TEST_F(ButtonFamily, EveryKindRunsItsActionOncePerTapAndNoneWhenSlidAway)
{
    // Describes one button class by functions, so that the same press, release and slide sequence
    // can run on all of them.
    struct Kind {
        const char* name;
        std::function<QWidget*(std::function<void()>)> make;
        // The widget that takes the pointer and the one whose pressed flag shows.
        std::function<ButtonBase*(QWidget*)> pointerTarget;
        // Gives null for the kinds whose pressed flag this test does not read; the loop then skips
        // the flag checks.
        std::function<ButtonCubit*(QWidget*)> pressedFlag;
    };
    // The cast is unchecked, so a row may use self or ownFlag only if its make function creates a
    // ButtonBase. RoundRaisedButton has its own functions: the pointer goes to its inner body,
    // while the flag belongs to the outer widget.
    const auto self = [](QWidget* w) { return static_cast<ButtonBase*>(w); };
    const auto ownFlag = [](QWidget* w) { return static_cast<ButtonBase*>(w)->buttonCubit(); };
    const auto noFlag = [](QWidget*) -> ButtonCubit* { return nullptr; };
    const std::vector<Kind> kinds {
        { "GradientElevatedButton", [](auto a) { return new GradientElevatedButton("k", "Play", a); }, self,
            ownFlag },
        { "RoundTextButton", [](auto a) { return new RoundTextButton("k", "Cancel", a); }, self, ownFlag },
        { "RoundTextButtonV2", [](auto a) { return new RoundTextButtonV2("k", "Retry", a); }, self, ownFlag },
        { "CircleButton", [](auto a) { return new CircleButton("k", icon("search"), a, 36); }, self, noFlag },
        { "CustomRoundButton", [](auto a) { return new CustomRoundButton("k", icon("edit"), a); }, self,
            ownFlag },
        { "GradientCircleButton", [](auto a) { return new GradientCircleButton("k", icon("save"), a); }, self,
            noFlag },
        { "MyIconButton", [](auto a) { return new MyIconButton("k", icon("cancel"), a); }, self, noFlag },
        { "RoundRaisedButton",
            [](auto a) {
                return new RoundRaisedButton(
                    "k", icon("pause_circle"), icon("play_circle"), a, RoundDirect::left);
            },
            [](QWidget* w) -> ButtonBase* { return static_cast<RoundRaisedButton*>(w)->body(); },
            [](QWidget* w) { return static_cast<RoundRaisedButton*>(w)->buttonCubit(); } },
        { "RoundRaisedButton2",
            [](auto a) { return new RoundRaisedButton2("k", icon("expand_more"), icon("music_note"), a); },
            self, ownFlag },
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Each kind gets a new window, so no earlier button shares the space or the count.
        Host host({ 360, 200 });
        int runs = 0;
        QWidget* widget = host.add(kind.make([&] { ++runs; }));
        // The first constructor argument becomes the object name, by which findChild() can find a
        // control.
        EXPECT_EQ(widget->objectName(), "k");
        ButtonBase* target = kind.pointerTarget(widget);
        ButtonCubit* flag = kind.pressedFlag(widget);
        // The centre of the body and not of the widget, since the shadow margin around the body
        // need not be even.
        const QPoint inside = centreOf(target->bodyRect());

        QTest::mousePress(target, Qt::LeftButton, {}, inside);
        tests::drainEvents();
        if (flag != nullptr) {
            EXPECT_TRUE(flag->state());
        }
        EXPECT_EQ(runs, 0) << "the action waits for the release";
        QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
        tests::drainEvents();
        EXPECT_EQ(runs, 1);
        if (flag != nullptr) {
            EXPECT_FALSE(flag->state());
        }

        // Starts from one run, so a cancelled press that still ran the action would show as 2.
        slideAway(target, inside);
        EXPECT_EQ(runs, 1);
        if (flag != nullptr) {
            EXPECT_FALSE(flag->state()) << "a cancelled press leaves no pressed look";
        }
    }
}

TEST_F(ButtonFamily, DisabledButtonsKeepTheirOwnRules)
{
    Host host({ 360, 200 });
    int runs = 0;
    // The last argument disables the button. This kind still shows the press and only keeps its
    // action back, unlike V2 below, whose flags stay false.
    auto* elevated = host.add(new GradientElevatedButton(
        "k", "Update", [&] { ++runs; }, true));
    const QPoint inside = centreOf(elevated->bodyRect());
    QTest::mousePress(elevated, Qt::LeftButton, {}, inside);
    tests::drainEvents();
    EXPECT_TRUE(elevated->buttonCubit()->state());
    QTest::mouseRelease(elevated, Qt::LeftButton, {}, inside);
    tests::drainEvents();
    EXPECT_FALSE(elevated->buttonCubit()->state());
    EXPECT_EQ(runs, 0);

    // The disabled V2 takes the click: neither it nor the control under it reacts.
    int under = 0;
    Host other({ 360, 200 });
    auto* below = other.add(new RoundTextButton("below", "Under", [&] { ++under; }));
    // The lower button is the parent of V2, which covers it fully. Qt hands a mouse event that a
    // widget ignores on to its parent, so the lower action would run if V2 did not accept the
    // click.
    auto* v2 = new RoundTextButtonV2(
        "v2", "Retry", [&] { ++runs; }, true, below);
    v2->setGeometry(below->rect());
    v2->show();
    tap(v2, centreOf(v2->bodyRect()));
    hover(v2, true);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(under, 0);
    EXPECT_FALSE(v2->buttonCubit()->state());
    EXPECT_FALSE(v2->hoverCubit()->state());
}

TEST_F(ButtonFamily, RoundPressedButtonHeightFollowsTheWindow)
{
    for (const auto& [window, height] :
        std::vector<std::pair<QSize, double>> { { { 768, 1024 }, 56 }, { { 1280, 800 }, 40 } }) {
        Host host(window);
        auto* button
            = host.add(new RoundPressedButton("k", icon("equalizer"), false, {}, RoundDirect::right));
        EXPECT_DOUBLE_EQ(button->bodyRect().height(), height) << window.width() << "x" << window.height();
        // The button is as wide as the window, and the shadow margins take 22 pixels in all: 768
        // leaves 746, 1280 leaves 1258.
        EXPECT_DOUBLE_EQ(button->bodyRect().width(), window.width() - 22.0);
    }
}

TEST_F(ButtonFamily, RoundDirectRoundsOnlyItsSide)
{
    for (const RoundDirect side : { RoundDirect::left, RoundDirect::right }) {
        SCOPED_TRACE(side == RoundDirect::left ? "left" : "right");
        // No content, so the middle pixel shows the bare fill that the corners are compared with.
        // With the 22 pixels of margin a width of 222 leaves a body of 200.
        RoundPressedButton button("k", nullptr, false, {}, side, 40);
        const QImage image = renderWidget(button, { 222, 62 });
        const QRectF body = button.bodyRect();
        // A pixel just inside each corner: transparent or shadow where rounded, the fill where square.
        const auto corner = [&](double x, double y) { return pixelAt(image, QPointF(x, y)); };
        // 1.5 pixels in from both edges is close enough to the corner to fall outside the fill
        // where it is rounded, yet clear of the blended edge pixels where it is square.
        const QColor topLeft = corner(body.left() + 1.5, body.top() + 1.5);
        const QColor bottomLeft = corner(body.left() + 1.5, body.bottom() - 1.5);
        const QColor topRight = corner(body.right() - 1.5, body.top() + 1.5);
        const QColor bottomRight = corner(body.right() - 1.5, body.bottom() - 1.5);
        const QColor middle = corner(body.center().x(), body.center().y());
        // The side named by RoundDirect is the rounded one; the two corners opposite must stay
        // square.
        const bool leftRounded = side == RoundDirect::left;
        for (const auto& [pixel, rounded] : std::vector<std::pair<QColor, bool>> { { topLeft, leftRounded },
                 { bottomLeft, leftRounded }, { topRight, !leftRounded }, { bottomRight, !leftRounded } }) {
            if (rounded) {
                EXPECT_FALSE(colorNear(pixel, middle, 12)) << pixel.name(QColor::HexArgb).toStdString();
            } else {
                EXPECT_TRUE(colorNear(pixel, middle, 12))
                    << pixel.name(QColor::HexArgb).toStdString() << " vs "
                    << middle.name(QColor::HexArgb).toStdString();
            }
        }
    }
}

TEST_F(ButtonFamily, RoundRaisedButtonSinksWhileHeld)
{
    Host host({ 400, 120 });
    int runs = 0;
    QWidget* pressedChild = icon("pause_circle");
    QWidget* child = icon("play_circle");
    // The pressed content comes first and the resting content second; swapping them would turn the
    // checks below around.
    auto* button = host.add(new RoundRaisedButton(
        "k", pressedChild, child, [&] { ++runs; }, RoundDirect::left));
    RoundPressedButton* body = button->body();
    const QPoint inside = centreOf(body->bodyRect());
    // Taken before the press, as the reference for both the sunken picture and the one after the
    // release.
    const QImage raised = renderWidget(*body, body->size());

    QTest::mousePress(body, Qt::LeftButton, {}, inside);
    tests::drainEvents();
    // Holding the button swaps the content: both icons exist all the time, and exactly one of them
    // is visible.
    EXPECT_EQ(body->content(), pressedChild);
    EXPECT_TRUE(pressedChild->isVisible());
    EXPECT_FALSE(child->isVisible());
    const QImage sunken = renderWidget(*body, body->size());
    // Raised, the dark shadow falls outside below right; sunken, that spot shows no shadow.
    const QPointF belowRight = body->bodyRect().bottomRight() + QPointF(2, 2);
    // The margin of 40 in alpha demands a clear loss of shadow, so small differences in blending
    // cannot satisfy the check.
    EXPECT_GT(pixelAt(raised, belowRight).alpha(), pixelAt(sunken, belowRight).alpha() + 40);

    QTest::mouseRelease(body, Qt::LeftButton, {}, inside);
    tests::drainEvents();
    EXPECT_EQ(body->content(), child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(runs, 1);
    // After the release the same spot must look as it did before the press, within a tolerance of
    // 2.
    EXPECT_TRUE(
        colorNear(pixelAt(renderWidget(*body, body->size()), belowRight), pixelAt(raised, belowRight), 2));
}

TEST_F(ButtonFamily, TweenButtonShowsAndSetsTheCombatSide)
{
    // -1 means that neither side is chosen. The taps below lead from -1 to 1 (lose), again 1, then
    // 0 (win).
    SwitchCubit combat(-1);
    int wins = 0;
    int losses = 0;
    Host host({ 100, 120 });
    auto* tween = host.add(new TweenButton(
        "combat_button_key", combat, [&] { ++wins; }, [&] { ++losses; }));
    auto* win = tween->findChild<ButtonBase*>("win_button_key");
    auto* lose = tween->findChild<ButtonBase*>("lose_button_key");
    // Stops the test here, since the lines after this use both pointers.
    ASSERT_NE(win, nullptr);
    ASSERT_NE(lose, nullptr);

    // The border sits on the outer edge's centre of the active half only; the accent there is
    // the sign of it.
    const auto borderAt = [&](ButtonBase* half, bool upper) {
        // Renders anew at each call, so the result shows the state after the latest tap. Half a
        // pixel inside the edge lies the border row: the top edge for the win half, the bottom
        // edge for the lose half.
        const QImage image = renderWidget(*half, half->size());
        const QRectF body = half->bodyRect();
        return pixelAt(image, QPointF(body.center().x(), upper ? body.top() + 0.5 : body.bottom() - 0.5));
    };
    const QColor accent = AccentColors::color2;
    const auto isAccent = [&](const QColor& c) { return colorNear(c, accent, 40); };
    EXPECT_FALSE(isAccent(borderAt(win, true)));
    EXPECT_FALSE(isAccent(borderAt(lose, false)));

    tap(lose, centreOf(lose->bodyRect()));
    EXPECT_EQ(combat.state(), 1);
    EXPECT_EQ(losses, 1);
    EXPECT_TRUE(isAccent(borderAt(lose, false)));
    EXPECT_FALSE(isAccent(borderAt(win, true)));

    tap(lose, centreOf(lose->bodyRect()));
    // A second tap on the active half does not switch it off.
    EXPECT_EQ(combat.state(), 1);
    EXPECT_EQ(losses, 2) << "the active half runs its action again";

    // The accent must move with the state: it appears on the win half and leaves the lose half.
    tap(win, centreOf(win->bodyRect()));
    EXPECT_EQ(combat.state(), 0);
    EXPECT_EQ(wins, 1);
    EXPECT_TRUE(isAccent(borderAt(win, true)));
    EXPECT_FALSE(isAccent(borderAt(lose, false)));
}

TEST_F(ButtonFamily, PopupButtonStaysSunkenUntilItsPopupCloses)
{
    bool finish = false;
    // Stands for an open popup: the task ends only once finish is set. It waits through the event
    // loop, so it gets on only while the test spins the loop, as qWait() does.
    const auto popup = [&]() -> QCoro::Task<void> {
        while (!finish) {
            co_await QCoro::sleepFor(1ms);
        }
    };
    Host host({ 120, 120 });
    auto* button = host.add(new PopupButton("k", icon("menu_book"), popup));
    tap(button, centreOf(button->bodyRect()));
    // The tap is over, press and release, yet the flag stays set because the popup task is still
    // running.
    EXPECT_TRUE(button->buttonCubit()->state());
    // 20 ms cover many of the 1 ms polls, so a flag that drops too early would be noticed.
    QTest::qWait(20);
    EXPECT_TRUE(button->buttonCubit()->state());
    finish = true;
    QTest::qWait(20);
    tests::drainEvents();
    EXPECT_FALSE(button->buttonCubit()->state());

    // Gone before its popup closes: nothing is touched.
    finish = false;
    tap(button, centreOf(button->bodyRect()));
    // Deleting a child also takes it off its parent, so the Host will not delete it a second time.
    delete button;
    // Lets the waiting popup end after its button is gone, which is the moment this part is about.
    finish = true;
    QTest::qWait(20);
    tests::drainEvents();
}

TEST_F(ButtonFamily, GradientElevatedShadowFollowsThePaletteFlag)
{
    for (const auto& [legacy, dark] :
        std::vector<std::pair<bool, QRgb>> { { true, 0xFF19191C }, { false, 0xFF090909 } }) {
        SCOPED_TRACE(legacy ? "legacy" : "current");
        // Set before the button is created, so that construction and painting both see the same
        // palette.
        appSwitches().useOldColorPalette = legacy;
        GradientElevatedButton button("k", "Play", [] {});
        const QSize size = button.sizeHint();
        const QImage image = renderWidget(button, size);
        const QRectF body = button.bodyRect();
        // Just below the body, right of its middle, the down-right dark shadow (0.9) dominates.
        const QColor shadow
            = pixelAt(image, QPointF(body.center().x() + body.width() / 4, body.bottom() + 1.5));
        // Only red, green and blue are compared, because the shadow is translucent and its alpha
        // is checked on its own.
        QColor expected = QColor::fromRgba(dark);
        // The two expected shadows lie 16 apart in red (0x19 and 0x09), so a tolerance of 6 cannot
        // take one for the other.
        EXPECT_TRUE(colorNear(QColor(shadow.red(), shadow.green(), shadow.blue()), expected, 6))
            << shadow.name(QColor::HexArgb).toStdString();
        // An almost clear pixel could match the dark colour by chance; this asks for a shadow that
        // is really there.
        EXPECT_GT(shadow.alpha(), 60);
    }
}

// A gradient button keeps its white label whole under the pointer and darkens its body over the
// 100 ms fade (a faded label turned lavender on the gradient); the other kinds dim their label.
TEST_F(ButtonFamily, HoverDarkensTheGradientBodyAndDimsOtherLabels)
{
    // Takes the place of real time for the fade, which moves only when the test advances it.
    tests::VirtualAnimationClock clock;
    Host host({ 300, 100 });
    auto* button = host.add(new GradientElevatedButton("k", "Play", [] {}));
    // 12 pixels above the middle, to read the colour of the body and not that of the label.
    const QPoint body(button->width() / 2, button->height() / 2 - 12);
    const QColor rest = pixelAt(renderWidget(*button, button->size()), body);
    hover(button, true);
    EXPECT_TRUE(button->hoverCubit()->state());
    // 112 ms is more than the 100 ms of the fade, so the hovered look is complete when the picture
    // is taken.
    clock.advance(112ms);
    EXPECT_DOUBLE_EQ(button->contentOpacity(), 1);
    const QColor hovered = pixelAt(renderWidget(*button, button->size()), body);
    EXPECT_LT(hovered.lightnessF(), rest.lightnessF() * 0.9) << rest.name().toStdString();
    hover(button, false);
    clock.advance(112ms);
    // Exact equality: after the pointer leaves, no trace of the darkening may remain.
    EXPECT_EQ(pixelAt(renderWidget(*button, button->size()), body), rest);

    // The filter kinds dim their content at once; the label's pixels lose a fifth of their alpha.
    auto* label = new Swatch;
    auto* iconButton = host.add(new MyIconButton("m", label, [] {}));
    // Read after add(), because the label has no final place before the layout has run.
    const QPoint labelCentre = label->geometry().center();
    const QImage beforeImage = renderWidget(*iconButton, iconButton->size());
    const QColor before = pixelAt(beforeImage, labelCentre);
    hover(iconButton, true);
    // The clock has not been advanced since the hover, so the dimming cannot depend on a fade.
    EXPECT_DOUBLE_EQ(iconButton->contentOpacity(), 0.8);
    const QColor after = pixelAt(renderWidget(*iconButton, iconButton->size()), labelCentre);
    // The swatch must be fully opaque at rest, or the alpha measured next would not show the
    // dimming alone.
    EXPECT_EQ(before.alpha(), 255);
    // 255 * 0.8 = 204, with 3 allowed for rounding in the blending.
    EXPECT_NEAR(after.alpha(), 204, 3);
}
