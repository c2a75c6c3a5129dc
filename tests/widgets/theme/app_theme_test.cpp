/*
 * Checks the application-wide theme as the running QApplication shows it: its accent colours, dark
 * palette and bundled font, the line edit underline, and how labels and tooltips treat text that
 * looks like markup. The tests read state shared by the whole process, so the one that alters the
 * accents puts them back before it ends. Where the result is something drawn, a real widget is
 * shown, the event loop is run so that focus settles, and a rendered image is then sampled.
 */
#include "common/constants/accent_colors.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/theme/app_theme.h"
#include "support/gui/shown_text.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::tests::colorNear;
using sonorell::tests::pixelAt;
using sonorell::tests::resetPalettes;
using sonorell::tests::shownText;

TEST(AppTheme, IsBuiltOnceFromThePalettesAndKeepsItsAccentAfterASkinChange)
{
    // Fetched before the accents change, so that the second half can compare the same object, by
    // address, with what the theme returns afterwards.
    const AppTheme& theme = AppTheme::instance();
    EXPECT_EQ(theme.primary, QColor(0xFF5B58DC));
    EXPECT_EQ(theme.secondary, QColor(0xFFDC5897));
    EXPECT_EQ(theme.onPrimary, QColor(Qt::white));
    EXPECT_EQ(theme.onSecondary, QColor(Qt::white));
    EXPECT_EQ(theme.snackBarBackground, QColor(0xFF232323));
    EXPECT_EQ(theme.snackBarText, QColor(0xFFFFFFFF));
    EXPECT_EQ(theme.snackBarElevation, 20);
    EXPECT_TRUE(theme.snackBarFloating);

    // These calls alter process-wide colours, which resetPalettes restores below. The checks in
    // between are EXPECT and not ASSERT, so a failing one does not return early and skip the
    // reset.
    AccentColors::changeColor(QStringLiteral("112233"), QStringLiteral("445566"));
    GradientColors::updateGradientAccent();
    EXPECT_EQ(&AppTheme::instance(), &theme);
    EXPECT_EQ(AppTheme::instance().primary, QColor(0xFF5B58DC));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0xFF5B58DC));
    resetPalettes();
}

TEST(AppTheme, TheApplicationDrawsDarkInTheBundledPoppins)
{
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(palette.color(QPalette::Highlight), AppTheme::instance().primary);
    EXPECT_EQ(palette.color(QPalette::HighlightedText), QColor(Qt::white));
    // QColor lightness runs from 0 to 255, so this asks for the darkest quarter without fixing an
    // exact shade.
    EXPECT_LT(palette.color(QPalette::Window).lightness(), 64);
    EXPECT_EQ(palette.color(QPalette::WindowText), QColor(Qt::white));

    // QFontInfo reports the font that was really matched. QFont::family would only repeat the
    // requested name, even if a substitute were drawn.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Poppins"));
    const QStringList styles = QFontDatabase::styles(QStringLiteral("Poppins"));
    for (const char* style : { "Light", "Light Italic", "Regular", "Italic", "Medium", "SemiBold", "Bold" }) {
        EXPECT_TRUE(styles.contains(QString::fromLatin1(style)))
            << style << " in " << styles.join(u',').toStdString();
    }
    EXPECT_EQ(QFontDatabase::weight(QStringLiteral("Poppins"), QStringLiteral("SemiBold")), QFont::DemiBold);
}

TEST(AppTheme, LineEditsShowTheirUnderlineOnlyWhenFocused)
{
    QWidget host;
    host.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* edit = new QLineEdit(&host);
    auto* other = new QLineEdit(&host);
    layout->addWidget(edit);
    layout->addWidget(other);
    host.resize(200, 100);
    host.show();
    // Only a widget in the active window takes keyboard focus. The other field gets it first, so
    // that the edit under test starts out unfocused.
    QApplication::setActiveWindow(&host);
    other->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());

    const QColor background = host.palette().color(QPalette::Window);
    // Renders afresh on each call, so one lambda serves both before and after the focus change.
    // QRect::bottom() is the last row inside the field, and adding 0.5 samples the middle of that
    // row; x = 100 is halfway across the host.
    const auto underline = [&] {
        const QImage image = sonorell::tests::renderWidget(host, host.size());
        return pixelAt(image, QPointF(100, edit->geometry().bottom() + 0.5));
    };
    EXPECT_TRUE(colorNear(underline(), background));
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_TRUE(colorNear(underline(), MainColors::ultraLight));
    // No inset between the text and the field's edges.
    EXPECT_EQ(edit->contentsMargins(), QMargins());
}

// Names come from users and packages: labels and tooltips show them as typed, whatever markup they
// resemble, also when the text comes after the label first showed. A text the program writes as
// markup asks for it and stays rich.
TEST(AppTheme, LabelsAndTooltipsShowNamesAsTyped)
{
    for (const QString& name : sonorell::tests::markupLikeNames()) {
        SCOPED_TRACE(name.toStdString());
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* label = new QLabel(name);
        auto* later = new QLabel();
        // Escaping turns a "<" in the name into "&lt;", so the name reads as text inside the bold
        // element and the shown text equals the plain name.
        auto* markup = new QLabel(QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()));
        markup->setTextFormat(Qt::RichText);
        for (QLabel* each : { label, later, markup }) {
            layout->addWidget(each);
        }
        host.show();
        later->setText(name);
        EXPECT_EQ(shownText(*label), name);
        EXPECT_EQ(shownText(*later), name);
        EXPECT_EQ(shownText(*markup), name);
        EXPECT_EQ(markup->textFormat(), Qt::RichText);

        QToolTip::showText(host.mapToGlobal(QPoint(4, 4)), name, label);
        const QLabel* tip = nullptr;
        // QToolTip gives no access to its widget, so it is looked up among the top-level windows
        // by the class name Qt uses internally. The visibility test passes over a tip that is
        // hidden but not yet deleted.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->inherits("QTipLabel") && window->isVisible()) {
                tip = qobject_cast<const QLabel*>(window);
            }
        }
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(shownText(*tip), name);
        QToolTip::hideText();
    }
}
