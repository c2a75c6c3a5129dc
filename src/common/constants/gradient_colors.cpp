#include "common/constants/gradient_colors.h"

#include "common/constants/accent_colors.h"

namespace sonorell {

namespace {

QLinearGradient leftToRight(const QColor& from, const QColor& to)
{
    QLinearGradient gradient(QPointF(0.0, 0.5), QPointF(1.0, 0.5));
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, from);
    gradient.setColorAt(1.0, to);
    return gradient;
}

QLinearGradient builtInAccent()
{
    // From the texts, not from AccentColors' fields: those live in another translation unit
    // and may not be initialised yet.
    return leftToRight(AccentColors::parseHexColor(QString::fromLatin1(AccentColors::kDefaultHexPri)),
        AccentColors::parseHexColor(QString::fromLatin1(AccentColors::kDefaultHexSec)));
}

} // namespace

QLinearGradient GradientColors::gradientAccent = builtInAccent();

void GradientColors::updateGradientAccent()
{
    gradientAccent = leftToRight(AccentColors::color1, AccentColors::color2);
}

void GradientColors::reset()
{
    gradientAccent = builtInAccent();
}

} // namespace sonorell
