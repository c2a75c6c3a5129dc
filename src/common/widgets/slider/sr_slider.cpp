/*
 * Turns a value into a thumb position and mouse positions back into values, and leaves most of the
 * drawing to the theme's shapes. fractionOf and pointAt lead from value to pixel and valueAt leads
 * back; both ways rest on trackRect, so painting and dragging agree. A drag keeps its own value in
 * m_dragValue and reports it through the callbacks, while the thumb is painted from m_value, so a
 * drag moves the thumb only through the owner's setValue.
 */
#include "common/widgets/slider/sr_slider.h"

#include "common/constants/main_colors.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/slider/gradient_slider_track_shape.h"
#include "common/widgets/slider/round_slider_thump_shape.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

constexpr double kLabelGap = 6;
constexpr double kLabelPadding = 8;

} // namespace

SRSlider::SRSlider(QWidget* parent)
    : QWidget(parent)
{
    setTheme(SliderTheme());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SRSlider::setValue(double value)
{
    // A value outside the range is stored as given; fractionOf clamps it for display. No callback
    // runs here, so an owner can call this from its change callback without a loop.
    if (value != m_value) {
        m_value = value;
        update();
    }
}

void SRSlider::setRange(double min, double max)
{
    m_min = min;
    m_max = max;
    update();
}

void SRSlider::setDivisions(std::optional<int> divisions)
{
    // A stored count is at least 1, which tickCenters and valueAt rely on when they divide by it.
    m_divisions = divisions && *divisions >= 1 ? divisions : std::nullopt;
    update();
}

void SRSlider::setLabel(const QString& label)
{
    if (label != m_label) {
        m_label = label;
        update();
    }
}

void SRSlider::setTheme(SliderTheme theme)
{
    // Missing shapes are filled in before the theme is stored, because layout and painting
    // dereference the thumb and track shapes without a check. tickMarkShape may stay null.
    if (!theme.thumbShape) {
        theme.thumbShape = std::make_shared<RoundSliderThumpShape>();
    }
    if (!theme.trackShape) {
        theme.trackShape = std::make_shared<GradientSliderTrackShape>();
    }
    m_theme = std::move(theme);
    update();
}

QRectF SRSlider::sliderBox() const
{
    return QRectF(rect()).adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
}

QRectF SRSlider::trackRect() const
{
    const QRectF box = sliderBox();
    return m_theme.trackShape->getPreferredRect(box.size(), m_theme, box.topLeft(), isEnabled());
}

double SRSlider::fractionOf(double value) const
{
    const double span = m_max - m_min;
    // An empty range would divide by zero, and a NaN would pass through the clamp into the thumb's
    // position.
    if (span <= 0 || std::isnan(value)) {
        return 0;
    }
    return std::clamp((value - m_min) / span, 0.0, 1.0);
}

QPointF SRSlider::pointAt(double fraction) const
{
    const QRectF track = trackRect();
    const double along = fraction * track.width();
    // On a track from 24 to 224, fraction 0.25 gives x = 74 left to right and 174 right to left.
    const double x = layoutDirection() == Qt::RightToLeft ? track.right() - along : track.left() + along;
    return { x, track.center().y() };
}

QPointF SRSlider::thumbCenter() const
{
    return pointAt(fractionOf(m_value));
}

QList<QPointF> SRSlider::tickCenters() const
{
    QList<QPointF> centres;
    if (m_divisions) {
        // Both ends count: 4 divisions give 5 ticks, at 0, 0.25, 0.5, 0.75 and 1.
        for (int i = 0; i <= *m_divisions; ++i) {
            centres.append(pointAt(static_cast<double>(i) / *m_divisions));
        }
    }
    return centres;
}

double SRSlider::valueAt(double x) const
{
    const QRectF track = trackRect();
    double fraction = track.width() > 0 ? std::clamp((x - track.left()) / track.width(), 0.0, 1.0) : 0.0;
    if (layoutDirection() == Qt::RightToLeft) {
        fraction = 1 - fraction;
    }
    if (m_divisions) {
        // Left to right on a track from 24 to 224, with range 0 to 10 and 4 divisions, x = 100 is
        // fraction 0.38; 1.52 rounds to 2, which gives 0.5 and the value 5.
        fraction = std::round(fraction * *m_divisions) / *m_divisions;
    }
    return m_min + fraction * (m_max - m_min);
}

QSize SRSlider::sizeHint() const
{
    return { 200 + 2 * kHorizontalPadding, 48 };
}

void SRSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || isDragging()) {
        event->ignore();
        return;
    }
    // A callback may delete the slider.
    QPointer<SRSlider> self(this);
    // Set before the start callback, so isDragging() is already true inside it.
    m_dragValue = m_value;
    update();
    if (m_onChangeStart) {
        m_onChangeStart(m_value);
    }
    if (self) {
        dragTo(event->position().x());
    }
}

void SRSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (isDragging()) {
        dragTo(event->position().x());
    }
}

void SRSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isDragging()) {
        return;
    }
    // Copied and cleared first, so the end callback sees no drag in progress and no member is
    // touched after it.
    const double last = *m_dragValue;
    m_dragValue.reset();
    update();
    if (m_onChangeEnd) {
        m_onChangeEnd(last);
    }
}

void SRSlider::dragTo(double x)
{
    const double value = valueAt(x);
    m_dragValue = value;
    // Compared with the owner's value, not the last one reported: if the owner stays at 3, a drag
    // straight to 5 and back to 3 reports only the 5.
    if (value != m_value && m_onChanged) {
        m_onChanged(value);
    }
}

QRectF SRSlider::valueLabelRect() const
{
    const QFontMetricsF metrics(font());
    const QSizeF size(
        metrics.horizontalAdvance(m_label) + 2 * kLabelPadding, metrics.height() + kLabelPadding);
    const QPointF thumb = thumbCenter();
    const double thumbTop
        = thumb.y() - m_theme.thumbShape->getPreferredSize(isEnabled(), m_divisions.has_value()).height() / 2;
    // For a label wider than the widget the upper bound below is held at 0, since std::clamp needs
    // its bounds in order; the label then starts at the left edge.
    QRectF label(QPointF(thumb.x() - size.width() / 2, thumbTop - kLabelGap - size.height()), size);
    // Keep it inside the widget, which cannot paint beyond itself.
    label.moveLeft(std::clamp(label.left(), 0.0, std::max(0.0, width() - label.width())));
    // A thumb top at 14 and a label 24 high give 14 - 6 - 24 = -16, which becomes 0.
    label.moveTop(std::max(0.0, label.top()));
    return label;
}

void SRSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = sliderBox();
    const QPointF thumb = thumbCenter();
    // A copy, so that the colour change below reaches the track alone; ticks and thumb are painted
    // with m_theme.
    SliderTheme track = m_theme;
    // The unfilled track is the board's darkest colour, which is also the dialogs' surface: on a
    // dialog it would vanish, so there it takes the light grey of secondary text (over 3:1).
    if (ModalRoute::of(this) && track.inactiveTrackColor.rgb() == MainColors::dark.rgb()) {
        track.inactiveTrackColor = MainColors::light1;
    }
    m_theme.trackShape->paint(
        painter, box.topLeft(), box.size(), track, isEnabled() ? 1.0 : 0.0, layoutDirection(), thumb);
    if (m_theme.tickMarkShape) {
        for (const QPointF& tick : tickCenters()) {
            m_theme.tickMarkShape->paint(painter, tick, m_theme);
        }
    }
    // Comes after the track and the ticks so that the thumb lies over them; the label goes on top
    // of everything.
    m_theme.thumbShape->paint(painter, thumb, m_theme);
    if (isValueLabelShown()) {
        paintValueLabel(painter);
    }
}

void SRSlider::paintValueLabel(QPainter& painter) const
{
    const QRectF label = valueLabelRect();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_theme.valueIndicatorColor);
    painter.drawRoundedRect(label, label.height() / 2, label.height() / 2);
    painter.setPen(m_theme.valueIndicatorTextColor);
    // The font valueLabelRect measured with, so the text matches the box.
    painter.setFont(font());
    painter.drawText(label, Qt::AlignCenter, m_label);
    painter.restore();
}

} // namespace sonorell
