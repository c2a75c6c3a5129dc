#include "common/widgets/indicators/stateful_sr_logo.h"

#include "common/widgets/painting/blur.h"
#include "core/startup/miscellaneous_startup.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sonorell {

namespace {

constexpr double kMinOpacity = 0.15;
constexpr double kMaxOpacity = 0.5;
constexpr double kMinBlurRadius = 10;
constexpr double kMaxBlurRadius = 25;
constexpr double kMinSpreadRadius = 1;
constexpr double kMaxSpreadRadius = 5;
constexpr int kIconSide = 96;
// Room around the icon for the glow, which a widget cannot paint beyond its own bounds.
constexpr double kGlowMargin = 40;

} // namespace

StatefulSRLogo::StatefulSRLogo(GlowState glowState, bool animate, QWidget* parent, AnimationClock frameClock)
    : QWidget(parent)
    , m_glowState(glowState)
    , m_animate(animate)
    , m_controller(kDuration, 0, frameClock)
    , m_icon(QImage::fromData(MiscellaneousStartup::launcherIcon))
{
    m_controller.onTick = [this] { update(); };
    if (m_animate) {
        m_controller.repeatReversing();
    }
}

StatefulSRLogo::~StatefulSRLogo() = default;

void StatefulSRLogo::setAnimate(bool animate)
{
    if (animate == m_animate) {
        return;
    }
    m_animate = animate;
    if (m_animate && !m_controller.isAnimating()) {
        m_controller.repeatReversing();
    } else if (!m_animate) {
        m_controller.stop();
        m_controller.reset();
    }
    update();
}

double StatefulSRLogo::glowValue() const
{
    return Curves::easeInOut().valueForProgress(m_controller.value());
}

QSize StatefulSRLogo::sizeHint() const
{
    const int side = kIconSide + static_cast<int>(2 * (kPadding + kGlowMargin));
    return { side, side };
}

void StatefulSRLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = std::max(0.0, std::min(width(), height()) - 2 * kGlowMargin);
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    if (m_animate) {
        const double t = glowValue();
        QColor glow = Qt::white;
        glow.setAlphaF(static_cast<float>(kMinOpacity + (kMaxOpacity - kMinOpacity) * t));
        const double blur = kMinBlurRadius + (kMaxBlurRadius - kMinBlurRadius) * t;
        const double spread = kMinSpreadRadius + (kMaxSpreadRadius - kMinSpreadRadius) * t;
        QPainterPath circle;
        circle.addEllipse(box.adjusted(-spread, -spread, spread, spread));
        fillPathBlurred(painter, circle, glow, blurSigma(blur));
    }
    if (!m_icon.isNull()) {
        painter.drawImage(box.adjusted(kPadding, kPadding, -kPadding, -kPadding), m_icon);
    }
}

} // namespace sonorell
