// The program's window as the window component prepares it.
#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "support/qt_printers.h"
#include "core/startup/desktop_window_startup.h"

#include <QApplication>
#include <QImage>
#include <QMoveEvent>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

TEST(DesktopWindow, IsAtMostAThousandPixelsWideAndCannotBeMaximized)
{
    auto window = std::make_shared<DesktopWindow>();
    EXPECT_EQ(window->widget(), nullptr);
    waitForTask(DesktopWindowStartup(window).start());

    QWidget* widget = window->widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->isVisible()) << "shown only when the application is created";
    EXPECT_EQ(widget->maximumSize(), QSize(1000, 32767));
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(widget->isWindow());

    window->show();
    EXPECT_TRUE(widget->isVisible());
    widget->resize(1600, 900);
    EXPECT_EQ(widget->width(), 1000) << "the limit holds against any resize";
    EXPECT_EQ(widget->grab().toImage().pixelColor(10, 10), MainColors::dark);
}

// The window opens as large as its limits and the screen allow, so that a screen big enough for
// the standard layout shows it from the first start on; never below the board's smallest layout.
TEST(DesktopWindow, OpensAtTheLargestSizeThatFitsTheScreen)
{
    struct Case {
        QSize available;
        QSize expected;
    };
    const QSize maximum(DesktopWindowStartup::kMaxWidth, DesktopWindowStartup::kMaxHeight);
    const QSize minimum = DesktopWindow::kMinimumSize;
    for (const Case& c : {
             Case { QSize(1920, 1050), QSize(1000, 1050) },
             Case { QSize(1280, 770), QSize(1000, 770) },
             Case { QSize(800, 600), QSize(800, 600) },
             Case { QSize(320, 1000), QSize(minimum.width(), 1000) },
             Case { QSize(0, 0), minimum },
         }) {
        EXPECT_EQ(DesktopWindow::openingSize(c.available, minimum, maximum), c.expected)
            << c.available.width() << "x" << c.available.height();
    }

    auto window = std::make_shared<DesktopWindow>();
    waitForTask(DesktopWindowStartup(window).start());
    window->show();
    QWidget* widget = window->widget();
    EXPECT_EQ(widget->minimumSize(), minimum);
    const QRect available = widget->screen()->availableGeometry();
    const QSize frame = widget->frameGeometry().size() - widget->size();
    EXPECT_EQ(widget->size(), DesktopWindow::openingSize(available.size() - frame, minimum, maximum))
        << "not the toolkit's 640 by 480";
    EXPECT_EQ(widget->frameGeometry().height(), available.height());
    EXPECT_TRUE(available.contains(widget->frameGeometry()));
    widget->resize(200, 150);
    EXPECT_EQ(widget->size(), minimum) << "the board's smallest layout is the least a person can make";
}

// A 1000 pixel high screen with a 20 pixel title bar on top and a 5 pixel border below: the whole
// frame lies on the screen's free area, centred and at its top; a screen lower than the window's
// minimum keeps the title bar on the screen.
TEST(DesktopWindow, OpeningGeometryKeepsTheFrameOnTheScreen)
{
    const QSize maximum(DesktopWindowStartup::kMaxWidth, DesktopWindowStartup::kMaxHeight);
    const QSize minimum = DesktopWindow::kMinimumSize;
    const QMargins frame(1, 20, 1, 5);
    struct Case {
        QRect available;
        QRect expected;
    };
    for (const Case& c : {
             Case { QRect(0, 0, 1280, 1000), QRect(140, 20, 1000, 975) },
             Case { QRect(0, 32, 1280, 968), QRect(140, 52, 1000, 943) },
             Case { QRect(1920, 0, 800, 600), QRect(1921, 20, 798, 575) },
             Case { QRect(0, 0, 300, 400), QRect(1, 20, minimum.width(), minimum.height()) },
         }) {
        const QRect geometry = DesktopWindow::openingGeometry(c.available, frame, minimum, maximum);
        EXPECT_EQ(geometry, c.expected) << c.available.width() << "x" << c.available.height();
        if (c.available.width() >= minimum.width() + 2) {
            EXPECT_TRUE(c.available.contains(geometry.marginsAdded(frame)));
        }
    }
}

// On X11 the window manager frames the window only after it shows and then reports a configure:
// the window is fitted again once the frame is known, and only once.
class LateFramedWindow : public DesktopWindow {
public:
    QMargins frame;

protected:
    QMargins frameMargins(const QWidget&) const override { return frame; }
};

TEST(DesktopWindow, FitsAgainOnceTheWindowManagerHasFramedIt)
{
    auto window = std::make_shared<LateFramedWindow>();
    waitForTask(DesktopWindowStartup(window).start());
    window->show();
    QWidget* widget = window->widget();
    const QRect available = widget->screen()->availableGeometry();
    EXPECT_EQ(widget->geometry().top(), available.top()) << "no frame known yet";
    EXPECT_EQ(widget->height(), available.height());

    const auto configure = [widget] {
        QMoveEvent moved(widget->windowHandle()->position(), widget->windowHandle()->position());
        QCoreApplication::sendEvent(widget->windowHandle(), &moved);
        QCoreApplication::processEvents();
    };
    // Borders of 2 pixels at least: the offscreen platform keeps its own 2 pixel frame on the
    // screen.
    window->frame = QMargins(2, 20, 2, 5);
    configure();
    const QRect framed = widget->geometry().marginsAdded(window->frame);
    EXPECT_TRUE(available.contains(framed)) << qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                                              .arg(framed.x())
                                                              .arg(framed.y())
                                                              .arg(framed.width())
                                                              .arg(framed.height())
                                                              .arg(available.x())
                                                              .arg(available.y())
                                                              .arg(available.width())
                                                              .arg(available.height()));
    EXPECT_EQ(framed.top(), available.top());
    EXPECT_EQ(framed.height(), available.height());

    // The person's own size stays, whatever the frame does later.
    widget->resize(500, 580);
    window->frame = QMargins(4, 30, 4, 4);
    configure();
    EXPECT_EQ(widget->size(), QSize(500, 580));
}

// Notes whether the window was told of the state.
class StateWitness : public QObject {
public:
    StateWitness(QWidget& window, Qt::WindowState state)
        : m_window(window)
        , m_state(state)
    {
        window.installEventFilter(this);
    }
    ~StateWitness() override { m_window.removeEventFilter(this); }

    bool reported = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && m_window.windowState().testFlag(m_state)) {
            reported = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    Qt::WindowState m_state;
};

// A window manager that maximizes the window or makes it full screen against its hints (Openbox
// does) is undone: the window returns to the size and place it had. Where the program allows
// maximizing, the window manager's state stays.
TEST(DesktopWindow, AMaximizeAgainstTheHintsIsUndone)
{
    struct Case {
        Qt::WindowState state;
        bool allowed;
    };
    for (const Case& c : {
             Case { Qt::WindowMaximized, false },
             Case { Qt::WindowFullScreen, false },
             Case { Qt::WindowMaximized, true },
         }) {
        auto window = std::make_shared<DesktopWindow>();
        waitForTask(DesktopWindowStartup(window).start());
        waitForTask(window->setAllowMaximize(c.allowed));
        window->show();
        QWidget* widget = window->widget();
        widget->setGeometry(QRect(QPoint(20, 30), QSize(500, 580)));
        const QRect before = widget->geometry();

        // As the window manager does it: through the platform's window, which reports it back.
        StateWitness witness(*widget, c.state);
        widget->windowHandle()->setWindowState(c.state);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(witness.reported) << "the platform did not report the state";

        const std::string name = std::string(c.state == Qt::WindowMaximized ? "maximized" : "full screen")
            + (c.allowed ? ", allowed" : "");
        if (c.allowed) {
            EXPECT_TRUE(widget->windowState().testFlag(c.state)) << name;
        } else {
            EXPECT_EQ(widget->windowState(), Qt::WindowNoState) << name;
            EXPECT_EQ(widget->geometry(), before) << name;
        }
    }
}

TEST(DesktopWindow, RefusesSettingsBeforeItExists)
{
    DesktopWindow window;
    EXPECT_THROW(waitForTask(window.setMaxWindowSize(QSize(1000, 32767))), SRException);
}

} // namespace
} // namespace sonorell::tests
