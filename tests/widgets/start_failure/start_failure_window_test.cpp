#include "common/widgets/start_failure/start_failure_window.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"

#include <QApplication>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace sonorell::tests {
namespace {

// The window says the reason whole, a long path included, in the toolkit's own look (before the
// program's theme exists) and in the program's theme.
TEST(StartFailureWindow, SaysTheReasonWholeWithAndWithoutTheTheme)
{
    const QString path = QStringLiteral(
        "/home/someone/Documents/Sonorell/logs/SR_log_1.0.0_L-desktop_0a1b2c3d_20260101-120000.log");
    const QString text = QStringLiteral("Sonorell could not start.\n\nThe library is in use by another "
                                        "program.\n\nThe log of this start: ")
        + path;
    for (const bool themed : { true, false }) {
        SCOPED_TRACE(themed ? "themed" : "before the theme");
        // Before the theme the application has no style sheet and the style's own palette.
        const QString sheet = qApp->styleSheet();
        const QPalette palette = QApplication::palette();
        const std::shared_ptr<void> restore(nullptr, [&](void*) {
            qApp->setStyleSheet(sheet);
            QApplication::setPalette(palette);
        });
        if (!themed) {
            qApp->setStyleSheet(QString());
            QApplication::setPalette(QApplication::style()->standardPalette());
        }
        StartFailureWindow window(text);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Sonorell"));
        EXPECT_EQ(window.text(), text);
        EXPECT_TRUE(window.isModal());
        window.show();
        // Every line of the text lies inside its view: nothing is cut at the side or the bottom.
        const QTextEdit* view = window.textView();
        const QTextDocument* document = view->document();
        EXPECT_LE(document->size().height(), view->viewport()->height() + 1);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), view->viewport()->width());
            }
        }
        const QImage image = renderWidget(window, window.size(), 2, window.palette().color(QPalette::Window));
        saveToGallery(image,
            themed ? QStringLiteral("start_failure_window") : QStringLiteral("start_failure_window_plain"));
        window.hide();
    }
}

} // namespace
} // namespace sonorell::tests
