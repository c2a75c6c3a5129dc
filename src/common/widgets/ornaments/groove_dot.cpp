/*
 * Draws a round indicator: a groove made of shadows and a filled dot at its centre. The groove's
 * decoration and painter are built once, in the constructor, while the dot's are built at each
 * paint from the current active state. Both rectangles are worked out from the widget's size when
 * asked for, so a resize leaves nothing to update.
 */
#include "common/widgets/ornaments/groove_dot.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/decoration/inset_box_decoration_painter.h"

#include <QPainter>

#include <algorithm>

namespace sonorell {

// The decoration must stay declared before the painter in the class: members are initialised in
// that order, and the painter is made from the decoration.
GrooveDot::GrooveDot(bool isActive, double margin, QWidget* parent)
    : QWidget(parent)
    , m_isActive(isActive)
    , m_margin(margin)
    , m_grooveDecoration(makeGrooveDecoration(appSwitches().useOldColorPalette))
    , m_groovePainter(m_grooveDecoration.createBoxPainter())
{
}

// Defined here because the header only forward-declares the groove painter's class, and unique_ptr
// needs the complete type to delete it.
GrooveDot::~GrooveDot() = default;

void GrooveDot::setActive(bool isActive)
{
    if (isActive != m_isActive) {
        m_isActive = isActive;
        update();
    }
}

BoxDecoration GrooveDot::makeGrooveDecoration(bool useOldColorPalette)
{
    const QColor dark(useOldColorPalette ? 0xFF1C1C1F : 0xFF0E0E0E);
    const QColor light(useOldColorPalette ? 0xFF706E7B : 0xFF323232);
    const auto shadow = [](const QColor& color, double opacity, QPointF offset, double blur, bool inset) {
        return BoxShadow { withOpacity(color, opacity), offset, blur, 0, inset };
    };
    BoxDecoration decoration;
    decoration.color = QColor(Qt::transparent);
    decoration.shape = BoxShape::circle;
    decoration.boxShadow = QList<BoxShadow> {
        shadow(dark, 0.9, { 1, 1 }, 3, true),
        shadow(light, 0.9, { -1, -1 }, 2, true),
        shadow(dark, 0.2, { 1, -1 }, 2, true),
        shadow(dark, 0.2, { -1, 1 }, 2, true),
        shadow(dark, 0.5, { -1, -1 }, 2, false),
        shadow(light, 0.3, { 1, 1 }, 2, false),
    };
    return decoration;
}

QRectF GrooveDot::grooveRect() const
{
    const QRectF space = QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
    // A margin too large for the widget makes the space negative; the side then stays at 0. A 40
    // by 30 widget with margin 5 leaves 30 by 20, so the groove is 20 wide at (10, 5) and its dot
    // 10 wide at (15, 10).
    const double side = std::max(0.0, std::min(space.width(), space.height()));
    QRectF square(0, 0, side, side);
    square.moveCenter(space.center());
    return square;
}

QRectF GrooveDot::dotRect() const
{
    const QRectF groove = grooveRect();
    QRectF dot(0, 0, groove.width() / 2, groove.height() / 2);
    dot.moveCenter(groove.center());
    return dot;
}

QColor GrooveDot::dotColor() const
{
    return m_isActive ? MainColors::ultraLight : MainColors::middle2;
}

void GrooveDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF groove = grooveRect();
    m_groovePainter->paint(painter, groove.topLeft(), groove.size());
    BoxDecoration dot;
    dot.color = dotColor();
    dot.shape = BoxShape::circle;
    const QRectF dotBox = dotRect();
    dot.createBoxPainter()->paint(painter, dotBox.topLeft(), dotBox.size());
}

} // namespace sonorell
