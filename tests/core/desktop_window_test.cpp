// The program's window as the window component prepares it.
#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "support/qt_printers.h"
#include "core/startup/desktop_window_startup.h"

#include <QApplication>
#include <QImage>
#include <QScreen>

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
// the standard layout shows it from the first start on.
TEST(DesktopWindow, OpensAtTheLargestSizeThatFitsTheScreen)
{
    struct Case {
        QSize available;
        QSize expected;
    };
    const QSize maximum(DesktopWindowStartup::kMaxWidth, DesktopWindowStartup::kMaxHeight);
    for (const Case& c : {
             Case { QSize(1920, 1050), QSize(1000, 1050) },
             Case { QSize(1280, 770), QSize(1000, 770) },
             Case { QSize(800, 600), QSize(800, 600) },
             Case { QSize(0, 0), QSize(1, 1) },
         }) {
        EXPECT_EQ(DesktopWindow::openingSize(c.available, maximum), c.expected)
            << c.available.width() << "x" << c.available.height();
    }

    auto window = std::make_shared<DesktopWindow>();
    waitForTask(DesktopWindowStartup(window).start());
    window->show();
    QWidget* widget = window->widget();
    const QRect available = widget->screen()->availableGeometry();
    const QSize frame = widget->frameGeometry().size() - widget->size();
    EXPECT_EQ(widget->size(), DesktopWindow::openingSize(available.size() - frame, maximum))
        << "not the toolkit's 640 by 480";
    EXPECT_EQ(widget->frameGeometry().height(), available.height());
    EXPECT_TRUE(available.contains(widget->frameGeometry()));
}

TEST(DesktopWindow, RefusesSettingsBeforeItExists)
{
    DesktopWindow window;
    EXPECT_THROW(waitForTask(window.setMaxWindowSize(QSize(1000, 32767))), SRException);
}

} // namespace
} // namespace sonorell::tests
