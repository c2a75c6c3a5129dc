#include "features/soundboard/view/soundboard_control_wheel_view.h"

#include "common/constants/accent_colors.h"
#include "common/constants/app_switches.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/painting/i_outline_clipped.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/painting/short_edges.h"
#include "common/widgets/wheel/wheel_center.h"
#include "common/widgets/wheel/wheel_shadow.h"
#include "features/soundboard/view/wheel_sector_clipper.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QGraphicsEffect>
#include <QLineF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>
#include <cmath>

namespace sonorell {

namespace {

const QColor kShadowDiscColor = QColor::fromRgba(0xFF36353C);

// The accent colours, half transparent, from left to right across a disc; read at each paint so
// that a new skin shows at the next repaint.
class AccentDisc : public QWidget, public ILayerSource {
public:
    explicit AccentDisc(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("WheelAccentDisc"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void addLayerJobs(const QTransform& toDevice, std::vector<LayerJob>& jobs) const override
    {
        auto [key, draw] = layer();
        if (std::optional<LayerJob> job = cachedLayerJob(toDevice, 1.0, key, size(), QPainterPath(), draw)) {
            jobs.push_back(std::move(*job));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto [key, draw] = layer();
        // A large gradient disc: drawn once per size, ratio and skin, then only composed.
        paintCachedLayer(painter, key, size(), QPainterPath(), draw);
    }

private:
    std::pair<QByteArray, std::function<void(QPainter&)>> layer() const
    {
        const QColor from = withOpacity(AccentColors::color1, 0.5);
        const QColor to = withOpacity(AccentColors::color2, 0.5);
        QByteArray key;
        {
            QDataStream stream(&key, QIODevice::WriteOnly);
            stream << QByteArrayLiteral("WheelAccentDisc") << from << to;
        }
        const QRectF box = rect();
        return { key, [from, to, box](QPainter& layer) {
                    layer.setRenderHint(QPainter::Antialiasing);
                    QLinearGradient gradient(
                        QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
                    gradient.setColorAt(0, from);
                    gradient.setColorAt(1, to);
                    layer.setPen(Qt::NoPen);
                    layer.setBrush(gradient);
                    layer.drawEllipse(box);
                } };
    }
};

// Clips a control's drawing to its pie slice with smooth edges: a widget mask would cut whole
// pixels. The control still paints and repaints on its own; only its pixels pass through here.
class SliceClipEffect : public QGraphicsEffect {
public:
    explicit SliceClipEffect(QWidget* control)
        : QGraphicsEffect(control)
    {
    }

    void setSlice(QPainterPath slice)
    {
        m_slice = std::move(slice);
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull()) {
            return;
        }
        QPixmap clipped(source.size());
        clipped.setDevicePixelRatio(source.devicePixelRatio());
        clipped.fill(Qt::transparent);
        {
            QPainter composer(&clipped);
            composer.setRenderHint(QPainter::Antialiasing);
            fillPathQuickly(composer, m_slice.translated(-offset), Qt::black);
            composer.setCompositionMode(QPainter::CompositionMode_SourceIn);
            composer.drawPixmap(0, 0, source);
        }
        painter->drawPixmap(offset, clipped);
    }

private:
    QPainterPath m_slice;
};

} // namespace

// One sector: a box of a fraction of the wheel holding the control, clipped to the pie slice.
class SoundboardControlWheelView::SectorLayer : public QWidget {
public:
    SectorLayer(const SectorDirectionInfo& info, QWidget* control, double fraction, QWidget* parent)
        : QWidget(parent)
        , fraction(fraction)
        , m_clipper(info)
        , m_control(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (control != nullptr) {
            control->setParent(this);
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
            // A control that clips itself keeps its clipped drawing; the effect would clip it anew
            // on every paint of the wheel.
            m_ownClip = dynamic_cast<IOutlineClipped*>(control);
            if (m_ownClip == nullptr) {
                m_clip = new SliceClipEffect(control);
                control->setGraphicsEffect(m_clip);
            }
            control->show();
        }
    }

    QWidget* control() const { return m_control; }

    // The radius, around the box's centre, of a disc that lies opaque over this layer: the
    // control need not draw what lies under it.
    void setCoveredRadius(double radius)
    {
        if (radius != m_coveredRadius) {
            m_coveredRadius = radius;
            clipControl();
        }
    }

    // Whether the point (wheel coordinates) lies in the slice of a filled slot.
    bool takes(QPointF wheelPoint) const
    {
        return m_control != nullptr && !m_control->isHidden()
            && m_clipper.getClip(size()).contains(wheelPoint - QPointF(pos()));
    }

    const double fraction;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (m_control != nullptr) {
            m_control->setGeometry(rect());
        }
        clipControl();
    }

private:
    void clipControl()
    {
        if (m_control == nullptr) {
            return;
        }
        if (m_ownClip != nullptr) {
            m_ownClip->setClipOutline({ m_clipper.getClip(size()),
                m_coveredRadius > 0 ? m_clipper.boundsBeyond(size(), m_coveredRadius) : QRectF() });
        } else {
            m_clip->setSlice(m_clipper.getClip(size()));
        }
    }

    double m_coveredRadius = 0;
    WheelSectorClipper m_clipper;
    QPointer<QWidget> m_control;
    SliceClipEffect* m_clip = nullptr;
    IOutlineClipped* m_ownClip = nullptr;
};

SoundboardControlWheelView::SoundboardControlWheelView(WheelSlots slots,
    const StateHolder<EditModeState>& editMode, const StateHolder<SkinStates>& skin, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SoundboardControlWheelView"));
    m_outerShadow = new WheelShadow(kShadowDiscColor, this);
    m_outerShadow->setAttribute(Qt::WA_TransparentForMouseEvents);

    using D = WheelSectorDirection;
    addSector(D::outerNorth, slots.outerNorth, kRingFraction, m_ringSectors);
    addSector(D::outerEast, slots.outerEast, kRingFraction, m_ringSectors);
    addSector(D::outerSouth, slots.outerSouth, kRingFraction, m_ringSectors);
    addSector(D::outerWest, slots.outerWest, kRingFraction, m_ringSectors);
    addSector(D::innerNorthEast, slots.innerNorthEast, kRingFraction, m_ringSectors);
    addSector(D::innerSouthEast, slots.innerSouthEast, kRingFraction, m_ringSectors);
    addSector(D::innerSouthWest, slots.innerSouthWest, kRingFraction, m_ringSectors);
    addSector(D::innerNorthWest, slots.innerNorthWest, kRingFraction, m_ringSectors);

    const bool centerFilled = slots.centerNorth != nullptr || slots.centerWest != nullptr
        || slots.centerSouth != nullptr || slots.centerSoundNorth != nullptr
        || slots.centerSoundEast != nullptr || slots.centerSoundSouth != nullptr
        || slots.centerSoundWest != nullptr;
    if (centerFilled && !appSwitches().useOldColorPalette) {
        m_accentDisc = new AccentDisc(this);
        repaintOn<StateHolder<SkinStates>>(*m_accentDisc, skin);
    }

    m_innerShadow = new WheelShadow(kShadowDiscColor, this);
    m_innerShadow->setAttribute(Qt::WA_TransparentForMouseEvents);

    addSector(D::centerWest, slots.centerWest, kCenterFraction, m_centerSectors);
    addSector(D::centerNorth, slots.centerNorth, kCenterFraction, m_centerSectors);
    addSector(D::centerSouth, slots.centerSouth, kCenterFraction, m_centerSectors);
    addSector(D::centerSoundEast, slots.centerSoundEast, kCenterFraction, m_centerSectors);
    addSector(D::centerSoundNorth, slots.centerSoundNorth, kCenterFraction, m_centerSectors);
    addSector(D::centerSoundSouth, slots.centerSoundSouth, kCenterFraction, m_centerSectors);
    addSector(D::centerSoundWest, slots.centerSoundWest, kCenterFraction, m_centerSectors);

    m_wheelCenter = new WheelCenter(this);
    m_centerButton = slots.centerButton;
    if (m_centerButton != nullptr) {
        m_centerButton->setParent(this);
        m_centerButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    showCenter(editMode.state().isEditMode);
    bindState<StateHolder<EditModeState>>(
        *this, editMode, [this](const EditModeState& state) { showCenter(state.isEditMode); });
    layoutLayers();
}

void SoundboardControlWheelView::addSector(
    const SectorDirectionInfo& info, QWidget* control, double fraction, std::vector<SectorLayer*>& into)
{
    into.push_back(new SectorLayer(info, control, fraction, this));
}

void SoundboardControlWheelView::showCenter(bool editMode)
{
    m_editMode = editMode;
    m_wheelCenter->setVisible(editMode);
    if (m_centerButton != nullptr) {
        m_centerButton->setVisible(!editMode);
    }
}

QWidget* SoundboardControlWheelView::shownCenter() const
{
    if (m_editMode) {
        return m_wheelCenter;
    }
    return m_centerButton;
}

QRectF SoundboardControlWheelView::wheelRect() const
{
    const double side = std::min(width(), height());
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

QRect SoundboardControlWheelView::boxOf(double fraction) const
{
    const QRectF wheel = wheelRect();
    const double side = wheel.width() * fraction;
    return QRectF(wheel.center().x() - side / 2, wheel.center().y() - side / 2, side, side).toRect();
}

bool SoundboardControlWheelView::insideDisc(QPointF point, double fraction) const
{
    const QRectF wheel = wheelRect();
    const QPointF d = point - wheel.center();
    return std::hypot(d.x(), d.y()) <= wheel.width() * fraction / 2;
}

void SoundboardControlWheelView::layoutLayers()
{
    m_outerShadow->setDiscGeometry(boxOf(kOuterShadowFraction));
    for (SectorLayer* layer : m_ringSectors) {
        layer->setGeometry(boxOf(layer->fraction));
    }
    if (m_accentDisc != nullptr) {
        m_accentDisc->setGeometry(boxOf(kAccentFraction));
    }
    const QRect innerDisc = boxOf(kInnerShadowFraction);
    m_innerShadow->setDiscGeometry(innerDisc);
    // The inner disc's fill is opaque: the ring's slices need not draw what it covers. Its centre
    // may lie half a pixel off theirs, and its edge is smooth.
    const QRect ring = boxOf(kRingFraction);
    const double offCentre = QLineF(QRectF(innerDisc).center(), QRectF(ring).center()).length();
    for (SectorLayer* layer : m_ringSectors) {
        layer->setCoveredRadius(std::max(0.0, innerDisc.width() / 2.0 - offCentre - 2));
    }
    for (SectorLayer* layer : m_centerSectors) {
        layer->setGeometry(boxOf(layer->fraction));
    }
    m_wheelCenter->setGeometry(boxOf(1));
    if (m_centerButton != nullptr) {
        QSize own = m_centerButton->sizeHint();
        if (!own.isValid()) {
            own = m_centerButton->size();
        }
        const QPointF c = wheelRect().center();
        m_centerButton->setGeometry(
            QRectF(c.x() - own.width() / 2.0, c.y() - own.height() / 2.0, own.width(), own.height())
                .toRect());
    }
}

QWidget* SoundboardControlWheelView::controlAt(QPointF point) const
{
    if (!m_editMode && m_centerButton != nullptr && !m_centerButton->isHidden()
        && m_centerButton->geometry().contains(point.toPoint())) {
        return m_centerButton;
    }
    for (auto it = m_centerSectors.rbegin(); it != m_centerSectors.rend(); ++it) {
        if ((*it)->takes(point)) {
            return (*it)->control();
        }
    }
    // The discs above the ring take what reaches them, so the ring's inner part stays covered.
    if (insideDisc(point, kInnerShadowFraction)
        || (m_accentDisc != nullptr && insideDisc(point, kAccentFraction))) {
        return nullptr;
    }
    for (auto it = m_ringSectors.rbegin(); it != m_ringSectors.rend(); ++it) {
        if ((*it)->takes(point)) {
            return (*it)->control();
        }
    }
    return nullptr;
}

void SoundboardControlWheelView::forward(
    QWidget* control, QEvent::Type type, const QMouseEvent& event, QPointF position)
{
    const QPointF local = control->mapFrom(this, position);
    QMouseEvent handed(type, local, event.scenePosition(), event.globalPosition(), event.button(),
        event.buttons(), event.modifiers(), event.pointingDevice());
    // A control that ignores the event lets it climb back to the wheel: take no notice of it.
    m_forwarding = true;
    QCoreApplication::sendEvent(control, &handed);
    m_forwarding = false;
}

void SoundboardControlWheelView::mousePressEvent(QMouseEvent* event)
{
    if (m_forwarding) {
        return;
    }
    QWidget* target = controlAt(event->position());
    if (target == nullptr || (m_pressed != nullptr && m_pressed != target)) {
        event->ignore();
        return;
    }
    m_pressed = target;
    forward(target, QEvent::MouseButtonPress, *event, event->position());
    event->accept();
}

void SoundboardControlWheelView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_forwarding || m_pressed == nullptr) {
        return;
    }
    forward(m_pressed, QEvent::MouseMove, *event, event->position());
}

void SoundboardControlWheelView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_forwarding || m_pressed == nullptr) {
        return;
    }
    QPointer<QWidget> target = m_pressed;
    if (event->buttons() == Qt::NoButton) {
        m_pressed = nullptr;
    }
    // A release off the slot's own slice is handed on as one outside the control: a cancel.
    const bool onSlot = controlAt(event->position()) == target;
    const QPointF position = onSlot ? event->position() : QPointF(-1e6, -1e6);
    forward(target, QEvent::MouseButtonRelease, *event, position);
}

void SoundboardControlWheelView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_pressed == nullptr) {
        return;
    }
    // The pointer cannot finish a press on a wheel that is gone: cancel it.
    QPointer<QWidget> target = m_pressed;
    m_pressed = nullptr;
    QMouseEvent cancel(QEvent::MouseButtonRelease, target->mapFrom(this, QPointF(-1e6, -1e6)),
        QPointF(-1e6, -1e6), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    m_forwarding = true;
    QCoreApplication::sendEvent(target, &cancel);
    m_forwarding = false;
}

void SoundboardControlWheelView::paintEvent(QPaintEvent* event)
{
    // The wheel paints nothing itself. When it is painted whole (a first paint, a new size, ratio
    // or palette), what its layers are about to draw for the first time is started here at once,
    // on every core: each part then waits only for its own drawing and is composed while the rest
    // are still drawn, rather than all drawn in turn. A partial repaint (a press, a new accent)
    // has at most a layer or two to draw: its sectors draw them, and it spends nothing here.
    if (!(QRegion(wheelRect().toAlignedRect() & rect()) - event->region()).isEmpty()) {
        return;
    }
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    painter.end();
    const auto shown
        = [this](const QWidget* widget) { return widget != nullptr && widget->isVisibleTo(this); };
    std::vector<PaintAheadJob> ahead;
    for (const DecoratedBox* disc : { static_cast<const DecoratedBox*>(m_outerShadow),
             static_cast<const DecoratedBox*>(m_innerShadow) }) {
        if (shown(disc)) {
            if (std::optional<PaintAheadJob> job = disc->paintAheadJob()) {
                ahead.push_back(std::move(*job));
            }
        }
    }
    std::vector<LayerJob> layers;
    const auto add = [&](const QWidget* widget) {
        const auto* source = dynamic_cast<const ILayerSource*>(widget);
        if (source != nullptr && shown(widget)) {
            const QPoint offset = widget->mapTo(this, QPoint(0, 0));
            source->addLayerJobs(QTransform::fromTranslate(offset.x(), offset.y()) * toDevice, layers);
        }
    };
    for (const SectorLayer* layer : m_ringSectors) {
        add(layer->control());
    }
    add(m_accentDisc);
    for (const SectorLayer* layer : m_centerSectors) {
        add(layer->control());
    }
    std::vector<PaintAheadJob> layerJobs = LayerImageCache::shared().aheadJobs(std::move(layers));
    std::move(layerJobs.begin(), layerJobs.end(), std::back_inserter(ahead));
    paintAhead(std::move(ahead));
}

void SoundboardControlWheelView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

} // namespace sonorell
