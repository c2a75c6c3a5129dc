/*
 * Paints a three-quarter arc whose start angle follows a looping animation. Each tick asks for a
 * repaint, the show and hide events start and stop the animation, and the paint event reads its
 * current value.
 */
#include "common/widgets/indicators/circular_progress_indicator.h"

#include "utils/animation/value_animation.h"

#include <QPainter>

namespace sonorell {

namespace {

constexpr std::chrono::milliseconds kTurnDuration { 1333 };

} // namespace

CircularProgressIndicator::CircularProgressIndicator(QColor color, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_turn(std::make_unique<ValueAnimation>(kTurnDuration))
{
    setObjectName(QStringLiteral("circular_progress_indicator"));
    m_turn->onTick = [this] { update(); };
    // Going back to 0 before starting again makes the turn endless; both ends of a turn draw the
    // same arc.
    m_turn->onDone = [this] {
        m_turn->setValue(0);
        m_turn->forward();
    };
}

CircularProgressIndicator::~CircularProgressIndicator() = default;

double CircularProgressIndicator::turn() const
{
    return m_turn->value();
}

void CircularProgressIndicator::showEvent(QShowEvent*)
{
    if (!m_turn->isAnimating()) {
        m_turn->forward();
    }
}

void CircularProgressIndicator::hideEvent(QHideEvent*)
{
    m_turn->stop();
}

void CircularProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles the circle, so half a stroke is kept free on each side: 36 gives a circle
    // of 32, placed at 2.
    const double side = std::min(width(), height()) - kStrokeWidth;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(QPen(m_color, kStrokeWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
    const int start = static_cast<int>((90 - m_turn->value() * 360) * 16);
    // The negative span runs clockwise. At a value of 0.25 the start is 0, three o'clock, and the
    // arc covers the next 270 degrees.
    painter.drawArc(circle, start, -270 * 16);
}

} // namespace sonorell
