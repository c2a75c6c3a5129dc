/*
 * Paints the icon in the logo widget and its pulsing glow in a separate sibling widget, since a
 * child would be clipped to the logo's box. The animation's ticks repaint only that layer, which
 * calls back into paintGlow for the current strength. The logo's own events keep the layer's
 * parent, geometry, visibility and stacking in step with it, and the logo deletes the layer when
 * it goes.
 */
#include "common/widgets/indicators/stateful_sr_logo.h"

#include "common/widgets/painting/blur.h"
#include "core/startup/miscellaneous_startup.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace sonorell {

namespace {

// Each pair below gives the glow's value at strength 0 and at strength 1; paintGlow blends between
// them linearly.
constexpr double kMinOpacity = 0.15;
constexpr double kMaxOpacity = 0.5;
constexpr double kMinBlurRadius = 10;
constexpr double kMaxBlurRadius = 25;
constexpr double kMinSpreadRadius = 1;
constexpr double kMaxSpreadRadius = 5;
constexpr int kIconSide = 96;

// Paints the logo's glow beyond the logo's own box, lying just under the logo.
class GlowLayer : public QWidget {
public:
    explicit GlowLayer(StatefulSRLogo* logo)
        : QWidget(logo->parentWidget())
        , m_logo(logo)
    {
        setObjectName(QStringLiteral("stateful_sr_logo_glow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_logo) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double reach = StatefulSRLogo::kGlowReach;
        // Undoes the enlargement made in placeGlowLayer, which gives the logo's box in the layer's
        // coordinates.
        m_logo->paintGlow(painter, QRectF(rect()).adjusted(reach, reach, -reach, -reach));
    }

private:
    QPointer<StatefulSRLogo> m_logo;
};

} // namespace

StatefulSRLogo::StatefulSRLogo(GlowState glowState, bool animate, QWidget* parent, AnimationClock frameClock)
    : QWidget(parent)
    , m_glowState(glowState)
    , m_animate(animate)
    , m_controller(kDuration, 0, frameClock)
    , m_icon(QImage::fromData(MiscellaneousStartup::launcherIcon))
{
    // Its natural size unless a caller fixes a box: a long list below never squeezes it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_controller.onTick = [this] {
        if (m_glowLayer) {
            m_glowLayer->update();
        }
    };
    if (m_animate) {
        m_controller.repeatReversing();
    }
    // The event override isn't reached while the QWidget base is being constructed, so the first
    // layer is made here; ParentChange covers later moves.
    followParent();
}

StatefulSRLogo::~StatefulSRLogo()
{
    // The parent owns the layer too, so it would outlive a logo deleted alone. If the parent has
    // deleted it first, the QPointer is null and this does nothing.
    delete m_glowLayer;
}

void StatefulSRLogo::followParent()
{
    // The old layer sits in the former parent and can't be stacked under the logo any more.
    // Deleting it clears the QPointer, so a logo without a parent ends up with no layer.
    delete m_glowLayer;
    if (parentWidget() != nullptr) {
        m_glowLayer = new GlowLayer(this);
    }
    placeGlowLayer();
}

void StatefulSRLogo::placeGlowLayer()
{
    if (!m_glowLayer) {
        return;
    }
    const QRect box = geometry();
    // A 112-pixel logo at (50, 50) gets a 192-pixel layer at (10, 10).
    m_glowLayer->setGeometry(box.adjusted(-kGlowReach, -kGlowReach, kGlowReach, kGlowReach));
    m_glowLayer->setVisible(isVisible());
    // Needs both widgets to share a parent. The resulting ZOrderChange goes to the layer, not to
    // the logo, so event doesn't call this method again in a loop.
    m_glowLayer->stackUnder(this);
    m_glowLayer->update();
}

bool StatefulSRLogo::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        followParent();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        placeGlowLayer();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void StatefulSRLogo::setAnimate(bool animate)
{
    if (animate == m_animate) {
        return;
    }
    m_animate = animate;
    if (m_animate && !m_controller.isAnimating()) {
        m_controller.repeatReversing();
    } else if (!m_animate) {
        // Going back to the start makes the next switch-on begin with the weakest glow.
        m_controller.stop();
        m_controller.reset();
    }
    // With m_animate false, paintGlow draws nothing, so this repaint clears the last glow.
    if (m_glowLayer) {
        m_glowLayer->update();
    }
}

double StatefulSRLogo::glowValue() const
{
    return Curves::easeInOut().valueForProgress(m_controller.value());
}

QSize StatefulSRLogo::sizeHint() const
{
    // 96 for the icon plus 8 of padding on both sides makes 112.
    const int side = kIconSide + static_cast<int>(2 * kPadding);
    return { side, side };
}

QRectF StatefulSRLogo::circleBox() const
{
    const double side = std::min(width(), height());
    // The largest centred square: a box of 200 by 112 gives side 112 at x 44.
    return { (width() - side) / 2, (height() - side) / 2, side, side };
}

void StatefulSRLogo::paintGlow(QPainter& painter, const QRectF& box) const
{
    if (!m_animate) {
        return;
    }
    const double side = std::min(box.width(), box.height());
    const QRectF circleBox(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const double t = glowValue();
    QColor glow = Qt::white;
    // At t 0.5 the alpha is 0.325, the blur 17.5 and the spread 3, so a 112-pixel circle is drawn
    // 118 wide.
    glow.setAlphaF(static_cast<float>(kMinOpacity + (kMaxOpacity - kMinOpacity) * t));
    const double blur = kMinBlurRadius + (kMaxBlurRadius - kMinBlurRadius) * t;
    const double spread = kMinSpreadRadius + (kMaxSpreadRadius - kMinSpreadRadius) * t;
    QPainterPath circle;
    circle.addEllipse(circleBox.adjusted(-spread, -spread, spread, spread));
    fillPathBlurred(painter, circle, glow, blurSigma(blur));
}

void StatefulSRLogo::paintEvent(QPaintEvent*)
{
    // Image data that could not be decoded leaves the icon null; the widget then stays blank but
    // keeps its size.
    if (m_icon.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(circleBox().adjusted(kPadding, kPadding, -kPadding, -kPadding), m_icon);
}

} // namespace sonorell
