/*
 * Lets the user mix three volumes by moving one point in a triangle. The point is kept in a cubit
 * as fractions of the triangle's width and height, so it holds at any size, and the indicator is
 * placed from that state alone. A press or drag goes through moveTo, which stores the nearest
 * point inside and then derives the volumes and tells the caller; syncIndicatorPosition goes the
 * other way, from volumes to point, and tells nobody. Three coordinate systems meet here: the
 * view's, the triangle's, which starts extraSpace further in, and the fractions.
 */
#include "features/soundboard/view/volume_control_triangle_view.h"

#include "common/constants/accent_colors.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/painters/rounded_triangle.h"
#include "common/widgets/slider/round_slider_thump_widget.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"
#include "features/soundboard/view/slider_style.h"

#include <QLineF>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace sonorell {

VolumeControlTriangleView::VolumeControlTriangleView(
    const AppScope& scope, double size, OnChanged onChanged, QWidget* parent)
    : QWidget(parent)
    , m_position(requiredInScope<VolumeControlTriangleViewButtonCubit>(scope))
    , m_volumes(requiredInScope<VolumeControlsBloc>(scope))
    , m_recover(requiredInScope<RecoverService>(scope))
    , m_onChanged(std::move(onChanged))
    , m_size(size)
    , m_indicator(new RoundSliderThumpWidget(
          RoundSliderThumpShape(kIndicatorRadius, QColor::fromRgba(kIndicatorTint)), AccentColors::color1,
          this))
{
    m_indicator->setObjectName(QString::fromUtf8(kIndicatorKey));
    // Presses on the indicator belong to the triangle below it.
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    applySize();
    bindState<VolumeControlTriangleViewButtonCubit>(
        *this, *m_position, [this](const QPointF& fraction) { placeIndicator(fraction); });
    // Shows the point the cubit already holds until the mix is read after the first frame.
    placeIndicator(m_position->state());
    // The mix is read once, when the mixer opens; later changes elsewhere do not move the point.
    runAfterFirstFrameIfMounted(this, [this] {
        const VolumeControlsState& state = m_volumes->state();
        m_musicVolume = state.musicVolume;
        m_localVolume = state.localVolume;
        m_globalVolume = state.globalVolume;
        syncIndicatorPosition();
    });
}

double VolumeControlTriangleView::triangleHeight() const
{
    // The triangle is equilateral: a width of 200 gives a height of about 173.2.
    return triangleWidth() * std::sqrt(3.0) / 2;
}

Triangle VolumeControlTriangleView::triangle() const
{
    const double w = triangleWidth();
    const double h = triangleHeight();
    // The order is apex, lower left, lower right, with y growing downwards. It must match the
    // order music, local, global that syncIndicatorPosition passes to pointInTriangle.
    return { QPointF(w / 2, 0), QPointF(0, h), QPointF(w, h) };
}

QSize VolumeControlTriangleView::sizeHint() const
{
    // For a size of 230 the triangle is 200 wide and 173.2 high, so the view becomes 230 by 203.
    // Below a size of 30 the triangle's height would be negative; it then counts as 0 and the
    // margins remain.
    return { static_cast<int>(std::lround(m_size)),
        static_cast<int>(std::lround(std::max(0.0, triangleHeight()) + 2 * extraSpace)) };
}

void VolumeControlTriangleView::setSize(double size)
{
    if (size == m_size) {
        return;
    }
    m_size = size;
    applySize();
    // After the frame of the new size; a view gone by then places nothing.
    QTimer::singleShot(0, this, [this] { syncIndicatorPosition(); });
}

// The constructor calls this too, so m_indicator and m_position must be set before it runs.
void VolumeControlTriangleView::applySize()
{
    setFixedSize(sizeHint());
    const double w = triangleWidth();
    // The triangle is built anew for each width. The pointer is cleared because a width of 0 or
    // less makes no new one, and the next call would otherwise delete the old one twice.
    if (m_triangle) {
        delete m_triangle;
        m_triangle = nullptr;
    }
    if (w > 0) {
        m_triangle = new RoundedTriangle(w, this);
        m_triangle->setGeometry(static_cast<int>(extraSpace), static_cast<int>(extraSpace),
            static_cast<int>(std::lround(w)), static_cast<int>(std::lround(triangleHeight())));
        m_triangle->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt does not show a child by itself when it is added to a parent that is already visible.
        m_triangle->show();
    }
    // A new child lies above its older siblings, so without this the triangle would cover the
    // indicator.
    m_indicator->raise();
    placeIndicator(m_position->state());
}

void VolumeControlTriangleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeIndicator(m_position->state());
}

void VolumeControlTriangleView::placeIndicator(const QPointF& fraction)
{
    // With a size of 230, the fraction (0.5, 0.5) gives the centre (115, 101.6) in the view.
    const QPointF centre(
        extraSpace + fraction.x() * triangleWidth(), extraSpace + fraction.y() * triangleHeight());
    const QRect box = m_indicator->boxRect();
    const QPoint boxTopLeft(static_cast<int>(std::lround(centre.x() - kIndicatorRadius)),
        static_cast<int>(std::lround(centre.y() - kIndicatorRadius)));
    // The box need not start at the widget's own corner, so its offset is taken off to put the
    // box, not the widget, at the wanted spot.
    m_indicator->move(boxTopLeft - box.topLeft());
}

QPointF VolumeControlTriangleView::trianglePoint(const QPointF& viewPosition) const
{
    return viewPosition - QPointF(extraSpace, extraSpace);
}

QPointF VolumeControlTriangleView::indicatorCentre() const
{
    const QPointF fraction = m_position->state();
    return { fraction.x() * triangleWidth(), fraction.y() * triangleHeight() };
}

void VolumeControlTriangleView::moveTo(const QPointF& point)
{
    // A drag may leave the triangle; the point then slides along the border. The divisions below
    // need a positive width, which mousePressEvent checks before a drag can begin.
    const QPointF nearest = nearestPointInTriangle(point, triangle());
    m_position->setPosition(QPointF(nearest.x() / triangleWidth(), nearest.y() / triangleHeight()));
    updateVolume(nearest);
}

void VolumeControlTriangleView::updateVolume(const QPointF& point)
{
    const VolumeShares shares = volumeSharesAt(point, triangle());
    m_musicVolume = shares.music;
    m_localVolume = shares.locations;
    m_globalVolume = shares.globals;
    if (m_onChanged) {
        m_onChanged(m_musicVolume, m_localVolume, m_globalVolume);
    }
}

void VolumeControlTriangleView::syncIndicatorPosition()
{
    const double w = triangleWidth();
    const double h = triangleHeight();
    // Without a drawable triangle the divisions below would have no valid divisor, so the point
    // stays where it is.
    if (w <= 0 || h <= 0) {
        return;
    }
    // Three volumes that add up to 0 give the centroid, and the volumes stay as they are.
    const QPointF point = pointInTriangle(triangle(), m_musicVolume, m_localVolume, m_globalVolume);
    m_position->setPosition(QPointF(point.x() / w, point.y() / h));
}

void VolumeControlTriangleView::recordVolumes()
{
    // The three records are started without waiting for them. This runs on a press inside the
    // triangle and on a release after movement, not on each move.
    startDetached(m_recover->recordSlider(QStringLiteral("musicVolume"), m_musicVolume));
    startDetached(m_recover->recordSlider(QStringLiteral("localVolume"), m_localVolume));
    startDetached(m_recover->recordSlider(QStringLiteral("globalVolume"), m_globalVolume));
}

void VolumeControlTriangleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || triangleWidth() <= 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_moved = false;
    const QPointF point = trianglePoint(event->position());
    // A press inside brings the centre under the pointer, so an offset left from an earlier drag
    // must not carry over.
    m_grabOffset = {};
    if (isPointInTriangle(point, triangle())) {
        m_drag = true;
        moveTo(point);
        // Recorded here because a release without any movement records nothing.
        recordVolumes();
        return;
    }
    // At a corner or an edge most of the drawn point lies outside the triangle; a press there
    // takes hold of the point without moving it.
    const QPointF centre = indicatorCentre();
    m_drag = QLineF(centre, point).length() <= m_indicator->shape().drawnRadius();
    if (m_drag) {
        // With the centre at (100, 0) and a press at (100, -5) the offset is (0, -5). Moving the
        // pointer to (100, 35) then gives (100, 40), so the point travels the same 40 as the
        // pointer.
        m_grabOffset = point - centre;
    }
}

void VolumeControlTriangleView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    // The drag starts where the press was, so its flag is the press's.
    m_moved = true;
    if (m_drag) {
        moveTo(trianglePoint(event->position()) - m_grabOffset);
    }
}

void VolumeControlTriangleView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button during a drag does not end it.
    if (!m_pressed || event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    if (m_moved) {
        recordVolumes();
    }
    m_drag = false;
}

} // namespace sonorell
