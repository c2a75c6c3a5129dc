#include "common/widgets/start_failure/start_failure_window.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace sonorell::tests {
namespace {

// Every line of the text lies inside its view: nothing is cut at the side or the bottom.
void expectTextWhole(const StartFailureWindow& window)
{
    const QTextEdit* view = window.textView();
    const QTextDocument* document = view->document();
    EXPECT_LE(document->size().height(), view->viewport()->height() + 1);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), view->viewport()->width());
        }
    }
}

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
        expectTextWhole(window);
        const QImage image = renderWidget(window, window.size(), 2, window.palette().color(QPalette::Window));
        saveToGallery(image,
            themed ? QStringLiteral("start_failure_window") : QStringLiteral("start_failure_window_plain"));
        window.hide();
    }
}

// With no screen a person sees, nobody could press "OK": the window does not wait for it (the
// start has printed the reason).
TEST(StartFailureWindow, WithoutAScreenAPersonSeesItDoesNotWait)
{
    ASSERT_FALSE(StartFailureWindow::hasVisibleScreen()) << "the tests run offscreen";
    bool shown = false;
    QObject context;
    QTimer::singleShot(0, &context, [&shown] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            shown = true;
            window->close();
        }
    });
    StartFailureWindow::showAndWait(QStringLiteral("Sonorell could not start."));
    EXPECT_FALSE(shown);
}

// On a 360 pixel wide screen the window, frame allowance included, stays on the screen: the text
// wraps to what is left, every line and "OK" show whole.
TEST(StartFailureWindow, WrapsToANarrowScreen)
{
    constexpr int kNarrow = 360;
    if (QGuiApplication::primaryScreen()->geometry().width() != kNarrow) {
        ASSERT_FALSE(qEnvironmentVariableIsSet("SONORELL_NARROW_SCREEN")) << "the platform made no narrow screen";
        // The offscreen platform takes its screens from a file; a process of its own gets one.
        QTemporaryDir folder;
        QFile screens(folder.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
        screens.write(QStringLiteral(R"({"screens": [{"name": "narrow", "x": 0, "y": 0, "width": %1,)"
                                     R"( "height": 640, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                          .arg(kNarrow)
                          .toUtf8());
        screens.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
            QStringLiteral("offscreen:configfile=") + screens.fileName());
        environment.insert(QStringLiteral("SONORELL_NARROW_SCREEN"), QStringLiteral("1"));
        QProcess narrow;
        narrow.setProcessEnvironment(environment);
        narrow.setProcessChannelMode(QProcess::MergedChannels);
        narrow.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=StartFailureWindow.WrapsToANarrowScreen") });
        ASSERT_TRUE(narrow.waitForFinished(60000));
        const QByteArray output = narrow.readAll();
        EXPECT_EQ(narrow.exitCode(), 0) << output.data();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.data();
        return;
    }

    const QString text = QStringLiteral("Sonorell is already running on this profile, but it does not answer.\n\n"
                                        "Close it, or wait until it responds, before you start Sonorell again.\n\n"
                                        "Not opened: /home/someone/Downloads/Shared presets/Harbour at dusk "
                                        "(copy from the group's game night).srpreset");
    StartFailureWindow window(text);
    window.show();
    QCoreApplication::processEvents();
    const QRect available = window.screen()->availableGeometry();
    EXPECT_LE(window.frameGeometry().width(), available.width());
    expectTextWhole(window);
    const QPushButton* ok = window.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(window.rect().contains(QRect(ok->mapTo(&window, QPoint()), ok->size())));
    saveToGalleryInBothPalettes(window, QStringLiteral("start_failure_window_narrow"));
}

} // namespace
} // namespace sonorell::tests
