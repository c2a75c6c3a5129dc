/*
 * Checks the small indicator widgets: animated dots, scroll shadows, editable text, click-through,
 * sliding, the glowing logo and the bottom sheet. Tests with an animation create a virtual clock
 * first and move it by hand, so states in the middle of a movement can be checked without waiting.
 * Others show a widget, drain the events and send mouse or key input to it. The last test compares
 * nothing and saves pictures to the gallery.
 */
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/indicators/custom_bottom_sheet.h"
#include "common/widgets/indicators/dots_animated_text.h"
#include "common/widgets/indicators/editable_extended_text.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/indicators/scroll_shadow_indicator.h"
#include "common/widgets/indicators/slide_visibility_transistor.h"
#include "common/widgets/indicators/stateful_sr_logo.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/startup/miscellaneous_startup.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/virtual_animation_clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

// Handling an event can post further ones, so the queue is worked through several times; the fixed
// number keeps a widget that posts forever from hanging the test.
void drainEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// Reads the icon into a static member, so the bytes remain for tests that run later in the same
// process. The function returns void because ASSERT_TRUE requires it.
void loadLauncherIcon()
{
    QFile icon(QString::fromLatin1(MiscellaneousStartup::kLauncherIconPath));
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    MiscellaneousStartup::launcherIcon = icon.readAll();
}

QListWidget* listOf(int rows)
{
    auto* list = new QListWidget;
    for (int i = 0; i < rows; ++i) {
        list->addItem(QStringLiteral("Row %1").arg(i));
    }
    return list;
}

} // namespace

TEST(DotsAnimatedText, CyclesThroughFourStatesEvery500ms)
{
    tests::VirtualAnimationClock frames;
    DotsAnimatedText text(QStringLiteral("Loading"));
    // The fifth entry repeats the first, which shows that after 4 x 500 = 2000 ms the cycle starts
    // over.
    const QString expected[] = { QStringLiteral("Loading "), QStringLiteral("Loading ."),
        QStringLiteral("Loading .."), QStringLiteral("Loading ..."), QStringLiteral("Loading ") };
    for (const QString& shown : expected) {
        EXPECT_EQ(text.shownText(), shown);
        // Moves to one millisecond before the change and then over it, so a step that is too early
        // or too late is caught.
        frames.advance(499ms);
        EXPECT_EQ(text.shownText(), shown) << "changed before 500 ms";
        frames.advance(1ms);
    }
}

TEST(ScrollShadowIndicator, FlagsChangeOnlyWhenAScrollEnds)
{
    tests::VirtualAnimationClock frames;
    // Two rows fit into a height of 200, two hundred do not.
    for (const int rows : { 2, 200 }) {
        auto* list = listOf(rows);
        ScrollShadowIndicator indicator(list);
        indicator.resize(200, 200);
        indicator.show();
        drainEvents();
        SCOPED_TRACE(rows);
        // Also for content too short to scroll, the bottom strip shows until a scroll ends.
        EXPECT_FALSE(indicator.showsTopShadow());
        EXPECT_TRUE(indicator.showsBottomShadow());
        // With nothing to scroll, the steps below have no position between the ends to work with.
        if (rows == 2) {
            continue;
        }
        QScrollBar* bar = list->verticalScrollBar();
        // Setting the bar directly moves the content but does not count as the end of a scroll, so
        // the shadows must stay as they were.
        bar->setValue(bar->maximum() / 2);
        EXPECT_FALSE(indicator.showsTopShadow()) << "changed before the scroll ended";
        // A wheel burst ends when its steps stop.
        QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -1), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // The wheel turns by the smallest amount, so the list stays near the middle. The event has
        // no scroll phase, and so only a pause can tell that the burst is over.
        QCoreApplication::sendEvent(list->viewport(), &wheel);
        const int afterWheel = bar->value();
        frames.advance(ScrollShadowIndicator::kWheelBurstEnd);
        // Both shadows are expected only strictly between the two ends, so the position is
        // confirmed first.
        ASSERT_GT(afterWheel, 0);
        ASSERT_LT(afterWheel, bar->maximum());
        EXPECT_TRUE(indicator.showsTopShadow());
        EXPECT_TRUE(indicator.showsBottomShadow());

        bar->setValue(0);
        // Again the move to the top alone does not count; pressing and releasing the mouse ends
        // the scroll, and the top shadow goes.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_FALSE(indicator.showsTopShadow());
        EXPECT_TRUE(indicator.showsBottomShadow());

        // Position and maximum are equal, which means the very end: nothing is left below, so just
        // the top shadow remains.
        indicator.onScroll(bar->maximum(), bar->maximum());
        EXPECT_TRUE(indicator.showsTopShadow());
        EXPECT_FALSE(indicator.showsBottomShadow());
    }
}

TEST(EditableExtendedText, EditsAtMost15CharactersReportingEachKeystroke)
{
    QStringList changes;
    EditableExtendedText text(
        { QStringLiteral("Rain"), true, true, [&changes](const QString& t) { changes << t; } });
    text.resize(300, 40);
    text.show();
    drainEvents();
    ASSERT_TRUE(text.showsIcon());
    // Being in edit mode only offers the icon. The field appears after a click on it.
    EXPECT_FALSE(text.field()->isVisible());
    QTest::mouseClick(text.editIcon(), Qt::LeftButton);
    drainEvents();
    ASSERT_TRUE(text.isEditing());
    ASSERT_TRUE(text.field()->isVisible());
    EXPECT_TRUE(text.field()->hasFocus());

    // Puts the cursor behind "Rain" without selecting it, so the typing is added and does not
    // replace the text.
    text.field()->end(false);
    QTest::keyClicks(text.field(), QStringLiteral("storm over the hills"));
    // "Rain" has 4 characters, which leaves 11 of the 15. Of the 20 typed, "storm over " is
    // accepted and the other 9 are dropped without a report.
    ASSERT_EQ(changes.size(), 11) << "only accepted keystrokes are reported";
    EXPECT_EQ(changes.first(), QStringLiteral("Rains"));
    EXPECT_EQ(changes.last(), QStringLiteral("Rainstorm over "));
    EXPECT_EQ(text.field()->text().size(), 15);

    // The caller hands back its copy with the same edit mode: the typed text stays.
    text.setParams(
        { QStringLiteral("Rainstorm"), true, true, [&changes](const QString& t) { changes << t; } });
    EXPECT_EQ(text.field()->text(), QStringLiteral("Rainstorm over "));

    // Return ends the editing and keeps what was typed, including the space at the end.
    QTest::keyClick(text.field(), Qt::Key_Return);
    EXPECT_FALSE(text.isEditing());
    EXPECT_EQ(text.text(), QStringLiteral("Rainstorm over "));

    // Edit mode changing with a new text takes the new text.
    text.setParams({ QStringLiteral("Wind"), false, true, {} });
    EXPECT_EQ(text.text(), QStringLiteral("Wind"));
}

TEST(EditableExtendedText, ShowsTheIconOnlyInEditModeWhenActive)
{
    const struct {
        bool editMode;
        // The four rows are the complete truth table of the two flags. Only the last one may show
        // the icon, while the label is visible in each.
        bool active;
    } cases[] = { { true, false }, { false, true }, { false, false }, { true, true } };
    for (const auto& c : cases) {
        EditableExtendedText text({ QStringLiteral("Rain"), c.editMode, c.active, {} });
        text.resize(300, 40);
        text.show();
        drainEvents();
        EXPECT_EQ(text.editIcon()->isVisible(), c.editMode && c.active) << c.editMode << c.active;
        EXPECT_TRUE(text.label()->isVisible());
    }
}

TEST(IgnoreMock, ActiveLetsClicksThroughToTheWidgetBelow)
{
    QWidget window;
    window.resize(200, 100);
    auto* below = new QPushButton(QStringLiteral("below"), &window);
    // Both buttons cover the whole window, so the same point lies on either of them and the
    // stacking decides which one is hit.
    below->setGeometry(0, 0, 200, 100);
    auto* dimmed = new QPushButton(QStringLiteral("dimmed"));
    auto* mock = new IgnoreMock(dimmed, true, &window);
    mock->setGeometry(0, 0, 200, 100);
    window.show();
    drainEvents();
    QSignalSpy belowClicked(below, &QPushButton::clicked);
    QSignalSpy dimmedClicked(dimmed, &QPushButton::clicked);

    // Pressed where the window would hit-test it, as a real pointer does.
    QWidget* target = window.childAt(100, 50);
    ASSERT_NE(target, nullptr);
    // The click goes to whatever childAt() found, with the point converted to that widget's
    // coordinates. Clicking the dimmed button directly would bypass the hit test that is being
    // checked.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, QPoint(100, 50)));
    EXPECT_EQ(belowClicked.count(), 1);
    EXPECT_EQ(dimmedClicked.count(), 0);

    mock->setActive(false);
    // Once inactive, the mock no longer lets the point through, and its own child is found there
    // again.
    EXPECT_EQ(window.childAt(100, 50), dimmed);
}

TEST(SlideVisibilityTransistor, SlidesInFromThreeWidthsAndEndsAsAnEmptyBox)
{
    tests::VirtualAnimationClock frames;
    auto* child = new QLabel(QStringLiteral("child"));
    child->setFixedSize(100, 20);
    SlideVisibilityTransistor slide(child, false);
    slide.show();
    // While hidden, the widget asks for no space at all, so a layout would leave no gap for it.
    EXPECT_EQ(slide.sizeHint(), QSize(0, 0));
    EXPECT_FALSE(child->isVisible());

    slide.setIsVisible(true);
    // No layout manages this widget, so it is given its child's size by hand.
    slide.resize(100, 20);
    // A moment within the movement: the offset lies between -3 and 0, the opacity between 0 and 1,
    // and the child still stands left of its final place.
    frames.advance(48ms);
    EXPECT_TRUE(slide.isAnimating());
    EXPECT_LT(slide.slideOffset(), 0);
    EXPECT_GT(slide.slideOffset(), -3);
    EXPECT_GT(slide.opacity(), 0);
    EXPECT_LT(slide.opacity(), 1);
    EXPECT_LT(child->x(), 0);
    // By now 348 ms have passed in total, enough for the slide to be complete and the full size to
    // be asked for.
    frames.advance(300ms);
    EXPECT_FALSE(slide.isAnimating());
    EXPECT_EQ(child->x(), 0);
    EXPECT_EQ(slide.sizeHint(), QSize(100, 20));

    slide.setIsVisible(false);
    // The size falls back to zero only after sliding out, as the child has to remain visible
    // during the movement.
    frames.advance(400ms);
    EXPECT_FALSE(slide.isShowChild());
    EXPECT_EQ(slide.sizeHint(), QSize(0, 0));
    EXPECT_FALSE(child->isVisible());
}

TEST(StatefulSRLogo, IconFillsItsBoxWhileTheGlowLiesAroundItAndStopsAtOnce)
{
    tests::VirtualAnimationClock frames;
    loadLauncherIcon();
    QWidget window;
    window.resize(300, 300);
    auto* logo = new StatefulSRLogo(GlowState::none, true, &window);
    constexpr int kBox = 140;
    // The box covers 80 to 220 in a window of 300, which leaves 80 pixels on each side for the
    // glow to be seen.
    logo->setGeometry(80, 80, kBox, kBox);
    window.show();
    drainEvents();
    frames.advance(750ms);
    EXPECT_TRUE(logo->isGlowRunning());
    // Halfway up at 750 ms; the tolerance leaves room for the clock's steps not falling exactly on
    // that time.
    EXPECT_NEAR(logo->glowValue(), 0.5, 0.02);

    // The icon takes the whole box less its padding: opaque just inside the padding, on each side.
    const QImage glowing = tests::renderWidget(window, window.size());
    // The window is rendered and not the logo alone, since the glow lies outside the logo's own
    // rectangle. The samples sit 8 pixels inside the padding at the middle of each side: 150 is
    // the centre, 80 + 140 / 2.
    const int inset = static_cast<int>(StatefulSRLogo::kPadding) + 8;
    for (const QPoint at : { QPoint(80 + inset, 150), QPoint(80 + kBox - inset, 150), QPoint(150, 80 + inset),
             QPoint(150, 80 + kBox - inset) }) {
        EXPECT_EQ(glowing.pixelColor(at).alpha(), 255) << at.x() << "," << at.y();
    }
    // The glow lies beyond the box, where the logo itself cannot paint.
    const QPoint outside(150, 80 - 10);
    EXPECT_GT(glowing.pixelColor(outside).alpha(), 0) << "no glow around the icon";

    logo->setAnimate(false);
    // No time is advanced after stopping, so the glow has to be gone at once and may not fade out.
    EXPECT_FALSE(logo->isGlowRunning());
    EXPECT_DOUBLE_EQ(logo->glowValue(), 0);
    const QImage plain = tests::renderWidget(window, window.size());
    // The same point that had colour before must now be fully transparent, which shows that the
    // colour came from the glow.
    EXPECT_EQ(plain.pixelColor(outside).alpha(), 0);
    EXPECT_GT(plain.pixelColor(150, 150).alpha(), 0) << "the icon is missing";

    logo->setAnimate(true);
    EXPECT_TRUE(logo->isGlowRunning());
}

TEST(CustomBottomSheet, ATapOnTheBarOpensTheSheetWithAllChildren)
{
    QWidget window;
    window.resize(400, 700);
    // Returns a function that makes the label, not the label itself, because the sheet takes
    // builders and creates its children when it needs them.
    auto make = [](const char* text) {
        return [text] { return static_cast<QWidget*>(new QLabel(QString::fromLatin1(text))); };
    };
    auto* sheet = new CustomBottomSheet({ make("first"), make("second") }, false, &window);
    sheet->setGeometry(0, 600, 400, 100);
    window.show();
    drainEvents();
    EXPECT_EQ(sheet->handle()->objectName(), QStringLiteral("bottom_drawer_open_button_key"));
    ASSERT_NE(sheet->preview(), nullptr);

    // The click lands on the bar itself, 20 pixels below its upper edge, and not on the handle
    // widget.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(200, 20));
    ModalRoute* route = sheet->openSheet();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->options().placement, ModalPlacement::bottomSheet);
    // Counts the labels in the whole sheet, so a label added to its frame would change this number
    // too.
    EXPECT_EQ(route->content()->findChildren<QLabel*>().size(), 2) << "first and second";
    auto* close = route->content()->findChild<QWidget*>(QStringLiteral("bottom_drawer_close_button_key"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
}

TEST(Indicators, Gallery)
{
    // With the clock held at chosen times, the pictures show the same moment of the animations on
    // each run.
    tests::VirtualAnimationClock frames;
    loadLauncherIcon();
    {
        LoadingIndicator loading(nullptr, QColor(0xFF282828));
        frames.advance(1750ms);
        tests::saveToGallery(
            tests::renderWidget(loading, QSize(400, 400)), QStringLiteral("loading_indicator"));
    }
    {
        QWidget window;
        window.resize(400, 700);
        // Set on the window so that it reaches the labels in the bar and in the opened sheet
        // alike.
        window.setStyleSheet(QStringLiteral("QLabel { color: white; }"));
        auto make = [](const char* text) {
            return [text] { return static_cast<QWidget*>(new QLabel(QString::fromLatin1(text))); };
        };
        auto* sheet
            = new CustomBottomSheet({ make("Rain on the roof"), make("Thunder far away") }, false, &window);
        sheet->setGeometry(0, 580, 400, 120);
        window.show();
        drainEvents();
        sheet->showBottomSheet();
        // Lets the opening movement run before the picture is taken; the drain after it delivers
        // the resulting events.
        frames.advance(400ms);
        drainEvents();
        tests::saveToGallery(window.grab().toImage(), QStringLiteral("bottom_sheet_open"));
    }
}
