/*
 * Paints one universe as a rounded card and runs a callback when it is clicked. The picture is
 * loaded once in the constructor; pictureLayer() composes it, or a gradient, at the widget's size
 * and keeps the result, and paintEvent() puts the shade and the name on top. The kept layer
 * depends on the size alone, because the universe, the lock flag and the picture stay as
 * constructed.
 */
#include "features/drawer/view/universe/universe_tile.h"

#include "common/widgets/theme/app_theme.h"
#include "features/drawer/utils/universe_tiles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sonorell {

namespace {

constexpr int kNameInset = 14;
constexpr int kNamePixelSize = 20;

} // namespace

// The picture is loaded from m_universe, not from the parameter, which has been moved from by
// then; this relies on m_universe being declared before m_picture.
UniverseTile::UniverseTile(Universe universe, bool isLocked, const QString& contentRoot,
    std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_universe(std::move(universe))
    , m_isLocked(isLocked)
    , m_picture(UniverseTiles::loadUniverseImage(m_universe, contentRoot))
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("universe_tile"));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool UniverseTile::showsGradient() const
{
    // Without an id there is neither picture nor gradient: the layer stays transparent and only
    // the shade and the name are painted.
    return m_universe.id().has_value() && m_picture.isNull();
}

int UniverseTile::heightForWidth(int width) const
{
    // A width of 480 gives 160; 500 gives 166.67, rounded to 167.
    return static_cast<int>(std::lround(width / kAspectRatio));
}

QSize UniverseTile::sizeHint() const
{
    return { 480, heightForWidth(480) };
}

const QImage& UniverseTile::pictureLayer(QSize size)
{
    if (m_layer.size() == size) {
        return m_layer;
    }
    m_layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_layer.fill(Qt::transparent);
    if (m_universe.id()) {
        // The painter lives in this inner block so that it has ended before the grey step replaces
        // m_layer.
        QPainter painter(&m_layer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), QSizeF(size));
        if (!m_picture.isNull()) {
            // Covers the tile: scaled to fill it, the overflow cut evenly on both sides.
            const QSizeF scaled
                = QSizeF(m_picture.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            // A 400x200 picture on a 300x100 tile scales to 300x150 and starts at y = -25, which
            // cuts 25 pixels at the top and at the bottom.
            const QRectF target(
                QPointF((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2), scaled);
            painter.drawImage(target, m_picture);
        } else {
            painter.fillRect(area,
                UniverseTiles::generateGradientForName(
                    m_universe.defaultDisplayName().value_or(QString()), area));
        }
    }
    if (m_isLocked) {
        // Runs on the composed layer, so a gradient turns grey too, while the shade and the name,
        // painted later, do not.
        m_layer = UniverseTiles::toGrey(m_layer);
    }
    return m_layer;
}

void UniverseTile::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(shape);
    painter.drawImage(QPoint(), pictureLayer(size()));
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, kShadeOpacity));

    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(kNamePixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(kNameInset, kNameInset, -kNameInset, -kNameInset),
        Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
        m_universe.defaultDisplayName().value_or(QString()));
}

void UniverseTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tile drops the tap. A locked tile still runs the callback, which has
    // to handle that case itself.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
        m_onTap();
    }
}

} // namespace sonorell
