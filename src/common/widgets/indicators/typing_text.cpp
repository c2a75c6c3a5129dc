/*
 * Shows a growing prefix of a text, advanced by a periodic timer that runs from construction. Each
 * tick changes the counters and requests a repaint, which draws whatever shownText returns.
 */
#include "common/widgets/indicators/typing_text.h"

#include "common/widgets/theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace sonorell {

TypingText::TypingText(
    QString text, double fontSize, QColor color, AnimationClock frameClock, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
    , m_timer(*frameClock.scheduler)
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(static_cast<int>(fontSize));
    setFont(font);
    m_timer.start(kCharacterInterval, [this] { tick(); });
}

TypingText::~TypingText() = default;

void TypingText::tick()
{
    // With "abc", three ticks type the text and five more wait (5 * 200 = 1000 ms), so the eighth
    // clears it. An empty text goes straight to waiting and shows only the cursor.
    if (m_typed < m_text.size()) {
        ++m_typed;
    } else if (++m_waited * kCharacterInterval >= kPause) {
        m_typed = 0;
        m_waited = 0;
    }
    update();
}

QString TypingText::shownText() const
{
    return m_text.left(m_typed) + QLatin1Char('_');
}

QSize TypingText::sizeHint() const
{
    // Wide enough for the complete text, so it does not move while it is typed.
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_text + QLatin1Char('_')), metrics.height() };
}

void TypingText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    const QFontMetrics metrics(font());
    // Centred by the complete text's width, so the first character stays put while typing. In a
    // box narrower than the text this is negative, and the clamp below starts at the left edge.
    const int left = (width() - metrics.horizontalAdvance(m_text + QLatin1Char('_'))) / 2;
    painter.drawText(
        rect().adjusted(std::max(0, left), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace sonorell
