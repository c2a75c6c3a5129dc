/*
 * Keeps the full text apart from the text QLabel shows. The preferred width is measured from the
 * full text, while a resize, a font or style change, or a new text cuts it again to the current
 * width.
 */
#include "common/widgets/indicators/elided_label.h"

#include <QEvent>
#include <QFontMetricsF>

#include <cmath>

namespace sonorell {

ElidedLabel::ElidedLabel(QString text, QWidget* parent)
    : QLabel(parent)
    , m_fullText(std::move(text))
{
    // A name is shown as typed, whatever markup it resembles.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    QLabel::setText(m_fullText);
}

void ElidedLabel::setFullText(const QString& text)
{
    if (text == m_fullText) {
        return;
    }
    m_fullText = text;
    updateGeometry();
    elide();
}

// QLabel's own width hint would follow the cut text, and a shortened label would then never ask
// for its room back.
QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Rounded up, because an advance of 50.2 needs 51 pixels to show uncut.
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_fullText)))
        + margins.left() + margins.right() + 2 * margin();
    return { width, QLabel::sizeHint().height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    return { 0, QLabel::minimumSizeHint().height() };
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide()
{
    const QString shown
        = fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width() - 2 * margin());
    // Setting a QLabel's text invalidates its layout, so an unchanged result is not set again
    // during a resize.
    if (shown != text()) {
        QLabel::setText(shown);
    }
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

} // namespace sonorell
