#include "common/widgets/switches/gradient_switch.h"

#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sonorell {

GradientSwitch::GradientSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_value(value)
    , m_onChanged(std::move(onChanged))
    , m_position(kDuration, value ? 1.0 : 0.0)
{
    setObjectName(QStringLiteral("gradient_switch"));
    setFixedSize(kTrackWidth, kTrackHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_position.onTick = [this] { update(); };
}

void GradientSwitch::setValue(bool value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    m_position.animateTo(value ? 1.0 : 0.0, kDuration, Curves::easeInOut());
}

double GradientSwitch::knobLeft() const
{
    const double travel = kTrackWidth - 2 * kInnerMargin - kKnobSize;
    return kInnerMargin + travel * m_position.value();
}

void GradientSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, kTrackWidth, kTrackHeight);
    QPainterPath pill;
    pill.addRoundedRect(track, kRadius, kRadius);

    // The off colour below, the gradient faded in over it: the fill turns as the knob moves.
    painter.fillPath(pill, MainColors::middle1);
    const double on = m_position.value();
    if (on < 1) {
        // The off fill is the page's own colour in the current palette: an outline shows the
        // track (light1 on dark is well above 3:1), fading out as the gradient comes in.
        constexpr double outline = 1.5;
        const QRectF inside = track.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
        QPainterPath edge;
        edge.addRoundedRect(inside, kRadius - outline / 2, kRadius - outline / 2);
        painter.setOpacity(1 - on);
        painter.strokePath(edge, QPen(MainColors::light1, outline));
        painter.setOpacity(1);
    }
    if (on > 0) {
        painter.setOpacity(on);
        painter.fillPath(pill, QBrush(GradientColors::gradientAccent));
        painter.setOpacity(1);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(MainColors::ultraLight);
    painter.drawEllipse(QRectF(knobLeft(), kInnerMargin, kKnobSize, kKnobSize));
}

void GradientSwitch::mousePressEvent(QMouseEvent* event)
{
    // Taken here so that the release comes back to the switch, not to the row around it.
    event->accept();
}

void GradientSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        if (m_onChanged) {
            m_onChanged(!m_value);
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void GradientSwitch::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && m_onChanged) {
        m_onChanged(!m_value);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace sonorell
