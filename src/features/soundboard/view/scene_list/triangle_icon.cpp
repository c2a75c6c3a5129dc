/*
 * Paints a scene's mix as a triangle glyph with a dot on top, placed by dotCorner from the three
 * weights.
 */
#include "features/soundboard/view/scene_list/triangle_icon.h"

#include "common/constants/main_colors.h"
#include "common/widgets/icons/app_icons.h"

#include <QPainter>

namespace sonorell {

TriangleIcon::TriangleIcon(int size, std::vector<double> position, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_position(std::move(position))
{
    setObjectName(QStringLiteral("scene_triangle_icon"));
    setFixedSize(size, size);
}

// For size 24, music alone (1, 0, 0) centres the dot at (12, 6), location alone at (6, 18) and
// global alone at (18, 18); the 3 subtracted from each is half the dot. All zeros give (12, 18),
// the middle of the lower side. Weights are not clamped, so values outside 0 to 1 go beyond these
// points.
QPointF TriangleIcon::dotCorner(int size, const std::vector<double>& position)
{
    const bool complete = position.size() >= 3;
    const double music = complete ? position.at(0) : 0;
    const double location = complete ? position.at(1) : 0;
    const double global = complete ? position.at(2) : 0;
    const double half = size / 2.0;
    return { half + (global - location) * size / 4.0 - kDotSize / 2.0,
        (0.5 - music) * half + half - kDotSize / 2.0 };
}

void TriangleIcon::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AppIcons::paintGlyph(
        painter, QRectF(0, 0, m_size, m_size), QStringLiteral("change_history"), MainColors::light2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kDotColor));
    painter.drawEllipse(QRectF(dotCorner(m_size, m_position), QSizeF(kDotSize, kDotSize)));
}

} // namespace sonorell
