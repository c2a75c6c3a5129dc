/*
 * Measures and paints a one-line label as a button's content. Size and painting both take their
 * font from the subclass's labelStyle(), so the room reserved fits the text drawn.
 */
#include "common/widgets/buttons/text_button_base.h"

#include "common/widgets/theme/app_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace sonorell {

TextButtonBase::TextButtonBase(const QString& key, QString label, HoverDimming dimming, QWidget* parent)
    : ButtonBase(key, Holders::pressedAndHover, dimming, parent)
    , m_label(std::move(label))
{
}

QFont TextButtonBase::labelFont()
{
    // The fonts have to be registered before the family is asked for, or Qt may substitute another
    // one.
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    return font;
}

void TextButtonBase::setLabel(const QString& label)
{
    if (label == m_label) {
        return;
    }
    m_label = label;
    // A new text may need another width, so the layout is told as well as the painting.
    updateGeometry();
    update();
}

QSizeF TextButtonBase::naturalBodySize() const
{
    const QFontMetricsF metrics(labelStyle().font);
    const QMarginsF pad = padding();
    // Rounded up so that a fraction of a pixel isn't cut off: an advance of 50.3 with 31 of
    // padding on each side gives 51 + 62 = 113.
    return { std::ceil(metrics.horizontalAdvance(m_label)) + pad.left() + pad.right(),
        std::ceil(metrics.height()) + pad.top() + pad.bottom() };
}

void TextButtonBase::paintContent(QPainter& painter, const QRectF& area)
{
    const TextStyle style = labelStyle();
    painter.setFont(style.font);
    painter.setPen(style.color);
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

} // namespace sonorell
