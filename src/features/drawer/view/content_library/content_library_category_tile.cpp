/*
 * Draws one category as a card and reports a tap on it. The constructor loads the category's icon
 * once and keeps it as a white silhouette, so painting only has to scale it. paintEvent works from
 * back to front: gradient, shade, faint icon, then the two lines of text, with colours, label and
 * icon size read from the category table.
 */
#include "features/drawer/view/content_library/content_library_category_tile.h"

#include "common/widgets/theme/app_theme.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sonorell {

namespace {

constexpr double kDarkenedShare = 0.55;
constexpr double kShadeOpacity = 0.3;
constexpr double kIconOpacity = 0.15;
constexpr double kIconHeightShare = 0.6;
constexpr int kIconEdgeGap = 10;

// Scales the three colour channels by 1 - share and leaves the alpha alone: with a share of 0.55 a
// red of 200 ends near 90.
QColor towardsBlack(const QColor& color, double share)
{
    return QColor::fromRgbF(static_cast<float>(color.redF() * (1 - share)),
        static_cast<float>(color.greenF() * (1 - share)), static_cast<float>(color.blueF() * (1 - share)),
        color.alphaF());
}

QImage tintedWhite(const QImage& icon)
{
    QImage tinted = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // SourceIn keeps the alpha already in the image and takes the colour from the fill, so only
    // the icon's shape remains, in white. It needs the alpha channel that the conversion above
    // provides.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), Qt::white);
    return tinted;
}

} // namespace

ContentLibraryCategoryTile::ContentLibraryCategoryTile(
    ContentLibraryCategory category, int count, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_category(category)
    , m_count(count)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("content_library_category_tile_") + ContentLibraryCategories::name(category)
        + QStringLiteral("_key"));
    setCursor(Qt::PointingHandCursor);
    if (const std::optional<QString> icon = ContentLibraryCategories::icon(category)) {
        QImageReader reader(*icon);
        const QImage read = reader.read();
        // An icon that can't be read leaves m_icon null, and the tile is then painted without one.
        if (!read.isNull()) {
            m_icon = tintedWhite(read);
        }
    }
}

QString ContentLibraryCategoryTile::countText(int count)
{
    return count == 1 ? QStringLiteral("1 Asset") : QString::number(count) + QStringLiteral(" Assets");
}

void ContentLibraryCategoryTile::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // The clip holds for everything drawn below, so the gradient and the icon stay inside the
    // rounded corners.
    painter.setClipPath(shape);

    const QColor base = ContentLibraryCategories::color(m_category);
    QLinearGradient gradient(QPointF(rect().topLeft()), QPointF(rect().bottomRight()));
    gradient.setColorAt(0, base);
    gradient.setColorAt(1, towardsBlack(base, kDarkenedShare));
    painter.fillRect(rect(), gradient);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, kShadeOpacity));

    if (!m_icon.isNull()) {
        // A tile 100 high with a factor of 0.9 gets an icon 54 high; an image twice as wide as
        // high is then 108 wide.
        const double iconHeight
            = height() * kIconHeightShare * ContentLibraryCategories::iconSizeFactor(m_category);
        const double iconWidth = iconHeight * m_icon.width() / std::max(1, m_icon.height());
        const QRectF target(
            width() - kIconEdgeGap - iconWidth, (height() - iconHeight) / 2, iconWidth, iconHeight);
        painter.setOpacity(kIconOpacity);
        painter.drawImage(target, m_icon);
        // Opacity stays set on the painter, so without this reset the texts would be as faint as
        // the icon.
        painter.setOpacity(1);
    }

    QFont labelFont(QString::fromLatin1(AppTheme::kFontFamily));
    labelFont.setPixelSize(20);
    labelFont.setBold(true);
    QFont countFont(QString::fromLatin1(AppTheme::kFontFamily));
    countFont.setPixelSize(12);
    const int countHeight = QFontMetrics(countFont).height();
    // The texts are placed from the bottom up. In a tile 100 high, a count line of 15 starts at 71
    // and a label of 24 sits right on it, at 47.
    const QRect countRect(kInset, height() - kInset - countHeight, width() - 2 * kInset, countHeight);
    const int labelHeight = QFontMetrics(labelFont).height();
    const QRect labelRect(kInset, countRect.top() - labelHeight, width() - 2 * kInset, labelHeight);
    painter.setFont(labelFont);
    painter.setPen(Qt::white);
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignBottom, ContentLibraryCategories::label(m_category));
    painter.setFont(countFont);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.7));
    painter.drawText(countRect, Qt::AlignLeft | Qt::AlignBottom, countText(m_count));
}

void ContentLibraryCategoryTile::mouseReleaseEvent(QMouseEvent* event)
{
    // The tap counts on release, so dragging off the tile before letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) {
        m_onTap();
    }
}

} // namespace sonorell
