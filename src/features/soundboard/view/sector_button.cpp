#include "features/soundboard/view/sector_button.h"

#include "common/widgets/binding/state_binding.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "engine_binding/playback/kesa_playback.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/view/arc_text_painter.h"
#include "features/soundboard/view/sector_button_context.h"
#include "utils/responsive/responsive.h"

#include <QDataStream>
#include <QIODevice>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace sonorell {

SectorButton::SectorButton(const SectorDirectionInfo& sector, const QString& key,
    std::shared_ptr<const SectorButtonContext> context, std::shared_ptr<KesaPlayback> playback,
    QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_playbackState(new PlaybackStateCubit(std::move(playback), this))
    , m_sector(sector)
{
    setObjectName(key);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

SectorButton::~SectorButton()
{
    m_longPressTimer.reset();
    m_playbackState->close();
}

double SectorButton::fontSize() const
{
    return ArcText::labelFontSize(Responsive::calculateFontSize(window()->size()));
}

std::vector<ArcLine> SectorButton::labelLines() const
{
    return layoutLabel(m_labelText, width() / 2.0, ArcText::labelFont(fontSize()));
}

void SectorButton::rebuild()
{
    m_look = currentLook();
    m_labelText = currentLabelText();
    ++m_buildCount;
    // Every button hears each change of the selection, and most keep the face they show.
    if (shownFace(faceLayer()) == m_shownFace) {
        return;
    }
    updateShownPart();
}

void SectorButton::updateShownPart()
{
    // The button's box is the whole wheel's: a new look repaints only its slice there, not the
    // buttons and discs stacked across the rest of the box.
    if (m_outline.path.isEmpty()) {
        update();
    } else {
        QRectF changing = m_outline.path.boundingRect();
        if (!m_outline.shown.isEmpty()) {
            changing &= m_outline.shown;
        }
        update(changing.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void SectorButton::setClipOutline(const ClipOutline& outline)
{
    m_outline = outline;
    updateShownPart();
}

SectorButton::FaceLayer SectorButton::faceLayer() const
{
    const double radius = width() / 2.0;
    const QSizeF size = this->size();
    std::shared_ptr<const CustomPainter> face = style().makePainter(m_sector, radius);
    const double labelSize = fontSize();
    const QColor color = labelColor();
    // The label's layout follows from its text, font size, kind and sector, which the face's key
    // and the size already fix but for the kind.
    FaceLayer layer;
    layer.key = face->layerKey();
    {
        QDataStream stream(&layer.key, QIODevice::Append);
        stream << m_labelText << labelSize << color << static_cast<int>(m_look.kind) << m_look.center
               << m_sector.labelAngle << static_cast<int>(m_sector.labelDirection);
    }
    // Held by value but for the button itself, which outlives any drawing of its layer.
    layer.draw = [this, face = std::move(face), size, radius, labelSize, color, text = m_labelText](
                     QPainter& painter) {
        face->paint(painter, size);
        const QFont font = ArcText::labelFont(labelSize);
        ArcTextPainter(layoutLabel(text, radius, font), font, color).paint(painter, size);
    };
    return layer;
}

QByteArray SectorButton::shownFace(const FaceLayer& layer) const
{
    // The face's key names all it draws, and the opacity is all that is laid over it.
    QByteArray shown = layer.key;
    QDataStream stream(&shown, QIODevice::Append);
    stream << paintOpacity();
    return shown;
}

double SectorButton::paintOpacity() const
{
    return isInert() ? IgnoreMock::kDimmedOpacity : 1.0;
}

void SectorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(paintOpacity());
    const FaceLayer layer = faceLayer();
    m_shownFace = shownFace(layer);
    paintCachedLayer(painter, layer.key, size(), m_outline.path, layer.draw, m_outline.shown);
}

void SectorButton::addLayerJobs(const QTransform& toDevice, std::vector<LayerJob>& jobs) const
{
    FaceLayer layer = faceLayer();
    if (std::optional<LayerJob> job = cachedLayerJob(toDevice, paintOpacity(), layer.key, size(),
            m_outline.path, std::move(layer.draw), m_outline.shown)) {
        jobs.push_back(std::move(*job));
    }
}

void SectorButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void SectorButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || isInert()) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressing = true;
    m_longPressFired = false;
    if (hasLongPress() && m_context->scheduler != nullptr) {
        QPointer<SectorButton> self(this);
        m_longPressTimer = m_context->scheduler->schedule(kLongPressDelay, [self] {
            if (self && self->m_pressing) {
                self->m_longPressFired = true;
                self->longPressed();
            }
        });
    }
}

void SectorButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressing || event->button() != Qt::LeftButton) {
        return;
    }
    event->accept();
    m_pressing = false;
    m_longPressTimer.reset();
    if (m_longPressFired || !rect().contains(event->position().toPoint()) || isInert()) {
        return;
    }
    tapped();
}

} // namespace sonorell
