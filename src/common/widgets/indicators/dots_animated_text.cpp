/*
 * Paints a text with a changing number of dots behind it. A periodic timer started in the
 * constructor advances the counter and asks for a repaint, and the text is put together afresh at
 * each paint.
 */
#include "common/widgets/indicators/dots_animated_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace sonorell {

DotsAnimatedText::DotsAnimatedText(QString text, QWidget* parent, QColor color, double fontSize,
    std::chrono::milliseconds interval, AnimationClock frameClock)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
    , m_fontSize(fontSize)
    , m_timer(*frameClock.scheduler)
{
    QFont font = this->font();
    // The fraction is dropped, so 16.9 gives 16 pixels.
    font.setPixelSize(static_cast<int>(m_fontSize));
    setFont(font);
    m_timer.start(interval, [this] {
        // Counts 0, 1, 2, 3 and back to 0.
        m_dots = (m_dots + 1) % 4;
        update();
    });
}

DotsAnimatedText::~DotsAnimatedText() = default;

QString DotsAnimatedText::shownText() const
{
    // With two dots, "Loading" is shown as "Loading ..".
    return m_text + QLatin1Char(' ') + QString(m_dots, QLatin1Char('.'));
}

QSize DotsAnimatedText::sizeHint() const
{
    // Wide enough for three dots, so the text does not move as they come and go.
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_text + QStringLiteral(" ...")), metrics.height() };
}

void DotsAnimatedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace sonorell
