// The program's window as the window component prepares it.
#include "common/constants/main_colors.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "support/qt_printers.h"
#include "core/startup/desktop_window_startup.h"

#include <QApplication>
#include <QImage>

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

TEST(DesktopWindow, RefusesSettingsBeforeItExists)
{
    DesktopWindow window;
    EXPECT_THROW(waitForTask(window.setMaxWindowSize(QSize(1000, 32767))), SRException);
}

} // namespace
} // namespace sonorell::tests
