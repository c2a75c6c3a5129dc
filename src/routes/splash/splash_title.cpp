/*
 * Chains callbacks into an endless fade: each finished fade starts the next step, the pause ends
 * in fadeIn(), and every tick asks for a repaint that reads the current opacity.
 */
#include "routes/splash/splash_title.h"

#include "utils/animation/curves.h"

#include <QFontMetrics>
#include <QPainter>

namespace sonorell {

SplashTitle::SplashTitle(QString text, QWidget* parent, AnimationClock frameClock)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_frameClock(frameClock)
    , m_fade(kCycle / 2, 0, frameClock)
{
    setObjectName(QStringLiteral("splash_title"));
    setFixedHeight(kBoxHeight);
    QFont font = this->font();
    font.setPixelSize(32);
    font.setWeight(QFont::Medium);
    setFont(font);
    m_fade.onTick = [this] { update(); };
    m_fade.onDone = [this] {
        // The value tells which half just ended: at 1 the fade-out follows, at 0 the pause, so a
        // round takes about 1500 + 1500 + 1000 = 4000 ms.
        if (m_fade.value() >= 1) {
            m_fade.animateTo(0, kCycle / 2, Curves::easeInOut());
            return;
        }
        m_pause = m_frameClock.scheduler->schedule(kPause, [this] { fadeIn(); });
    };
    fadeIn();
}

SplashTitle::~SplashTitle() = default;

void SplashTitle::fadeIn()
{
    m_pause.reset();
    m_fade.animateTo(1, kCycle / 2, Curves::easeInOut());
}

QSize SplashTitle::sizeHint() const
{
    // At the hinted width, 8 pixels stay free on each side of the centred text.
    return { QFontMetrics(font()).horizontalAdvance(m_text) + 16, kBoxHeight };
}

void SplashTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_fade.value());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace sonorell
