#include "common/widgets/start_failure/start_failure_window.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// The window says the reason whole, paths included, before the program's theme exists (the
// toolkit's own look) and after it.
TEST(StartFailureWindow, SaysTheReasonWholeWithAndWithoutTheTheme)
{
    const QString text = QStringLiteral(
        "Sonorell could not start.\n\nThe library is in use by another program.\n\nThe log of this start: "
        "/home/someone/Documents/Sonorell/logs/SR_log_1.0.0_L-desktop_0a1b2c3d_20260101-120000.log");
    for (const bool themed : { true, false }) {
        SCOPED_TRACE(themed ? "themed" : "before the theme");
        const std::unique_ptr<QMessageBox> window = StartFailureWindow::create(text);
        if (!themed) {
            window->setStyleSheet(QStringLiteral("* { }"));
            window->setPalette(QApplication::style()->standardPalette());
        }
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Sonorell"));
        EXPECT_EQ(window->objectName(), QString::fromLatin1(StartFailureWindow::kObjectName));
        EXPECT_EQ(window->text(), text);
        EXPECT_TRUE(window->isModal());
        const QImage image = renderWidget(*window, window->sizeHint(), 2);
        saveToGallery(image,
            themed ? QStringLiteral("start_failure_window") : QStringLiteral("start_failure_window_plain"));
        // The message's label is wide enough for the longest line, the log's path.
        QLabel* label = window->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        window->show();
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text.section(QLatin1Char('\n'), -1)))
            << "the path is not cut";
        window->hide();
    }
}

} // namespace
} // namespace sonorell::tests
