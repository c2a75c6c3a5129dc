/*
 * Paints a thin horizontal line that is strongest at its middle, in a widget of fixed height whose
 * width follows the layout.
 */
#include "common/widgets/ornaments/gradient_linear.h"

#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"

#include <QLinearGradient>
#include <QPainter>

namespace sonorell {

GradientLinear::GradientLinear(QWidget* parent)
    : QWidget(parent)
{
    // The height is 1 + 2 * 11 = 23, so the line sits at y = 11 with equal space above and below.
    setFixedHeight(kLineHeight + 2 * kVerticalMargin);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF GradientLinear::lineRect() const
{
    return { 0, static_cast<double>(kVerticalMargin), static_cast<double>(width()),
        static_cast<double>(kLineHeight) };
}

void GradientLinear::paintEvent(QPaintEvent*)
{
    const QRectF line = lineRect();
    const QColor light = MainColors::ultraLight;
    QLinearGradient gradient(line.topLeft(), line.topRight());
    gradient.setStops({ { 0.0, withOpacity(light, 0) }, { 0.5, light }, { 1.0, withOpacity(light, 0) } });
    QPainter painter(this);
    painter.fillRect(line, gradient);
}

} // namespace sonorell
