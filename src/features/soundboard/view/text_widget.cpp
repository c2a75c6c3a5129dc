/*
 * Draws one line of text and reports the size it needs, both from a font that is worked out anew
 * on each call instead of being stored. Since sizeHint and paintEvent go through the same
 * textFont, the measured width belongs to the font that is painted, and a changed window size
 * shows at the next paint.
 */
#include "features/soundboard/view/text_widget.h"

#include "common/widgets/responsive_builder.h"
#include "common/widgets/theme/app_theme.h"
#include "utils/responsive/responsive.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

// The window's responsive size falls to 7 or 8 px on the lowest windows, which a desktop screen
// cannot show legibly: the text never goes below the display's own edit-mode line.
constexpr double kSmallestResponsiveSize = 12;

} // namespace

TextWidget::TextWidget(QString text, QColor color, std::optional<QFont::Style> fontStyle,
    std::optional<double> fontSize, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(std::move(color))
    , m_fontStyle(fontStyle)
    , m_fontSize(fontSize)
{
}

QFont TextWidget::fontFor(
    const QSize& window, std::optional<QFont::Style> fontStyle, std::optional<double> fontSize)
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setWeight(QFont::Light);
    font.setStyle(
        fontStyle.value_or(Responsive::isStandard(window) ? QFont::StyleItalic : QFont::StyleNormal));
    // The floor applies just to the responsive size: a responsive 8 becomes 12, while a caller's
    // explicit 8 stays 8.
    const double size
        = fontSize.value_or(std::max(Responsive::calculateFontSize(window), kSmallestResponsiveSize));
    // Qt takes pixel sizes above 0 only, so a given 0.4, which rounds to 0, ends as 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

QFont TextWidget::textFont() const
{
    return fontFor(ResponsiveBuilder::windowSize(this), m_fontStyle, m_fontSize);
}

QSize TextWidget::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    return QSizeF(metrics.horizontalAdvance(m_text), metrics.height()).toSize();
}

void TextWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont());
    painter.setPen(m_color);
    // TextSingleLine makes line breaks in the text print as spaces, so it cannot grow past one
    // line.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace sonorell
