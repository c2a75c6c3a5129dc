/*
 * Renders the wheel's centre once per radius and afterwards only draws that image onto the canvas.
 * The first paint() of a painter calls sharedImage(), which looks the radius up in a static map
 * and calls buildCache() when it is not there. The painter then keeps its own QImage, which shares
 * the pixels. The map has no lock, so the calls belong on one thread.
 */
#include "common/widgets/wheel/wheel_center_painter.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/extensions/color_extension.h"
#include "common/widgets/painting/blur.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>
#include <map>

namespace sonorell {

namespace {

constexpr double kCircleShadowDiameter = 43;
constexpr double kInnerShadowDiameter = 20.9;
constexpr double kRingWidth = 3.8;

struct DiscShadow {
    bool inner;
    bool dark;
    double opacity;
    QPointF offset;
    double blur;
    bool inset;
};

// Outer discs raise the rim, inner ones sink the middle, each lit from the top left.
constexpr DiscShadow kDiscs[] = {
    { false, true, 0.9, { 2, 2 }, 5, false },
    { false, false, 0.9, { -2, -2 }, 4, false },
    { false, true, 0.2, { 2, -2 }, 4, false },
    { false, true, 0.2, { -2, 2 }, 4, false },
    { false, true, 0.5, { -1, -1 }, 2, true },
    { false, false, 0.3, { 1, 1 }, 2, true },
    { true, true, 0.9, { 2, 2 }, 5, true },
    { true, false, 0.9, { -2, -2 }, 4, true },
    { true, true, 0.2, { 2, -2 }, 4, true },
    { true, true, 0.2, { -2, 2 }, 4, true },
    { true, true, 0.5, { -1, -1 }, 2, false },
    { true, false, 0.3, { 1, 1 }, 2, false },
};

std::map<double, QImage>& shared()
{
    static std::map<double, QImage> images;
    return images;
}

qreal primaryPixelRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

} // namespace

WheelCenterPainter::WheelCenterPainter(double radius)
    : m_radius(radius)
{
}

const QImage& WheelCenterPainter::sharedImage(double radius)
{
    auto& images = shared();
    auto found = images.find(radius);
    if (found == images.end()) {
        found = images.emplace(radius, buildCache(radius)).first;
    }
    // References into a std::map stay valid when other radii are added.
    return found->second;
}

QImage WheelCenterPainter::buildCache(double radius)
{
    const qreal dpr = primaryPixelRatio();
    // Rounded up so that a fractional ratio loses no edge: 75 at 1.25 is 93.75 and gives 94
    // pixels.
    const int side = static_cast<int>(std::ceil(dpr * kImageSide));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool legacy = appSwitches().useOldColorPalette;
    const QColor dark = QColor::fromRgba(legacy ? 0xFF111012 : 0xFF090909);
    const QColor light = QColor::fromRgba(legacy ? 0xFF43424A : 0xFF2D2D2D);

    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.scale(dpr, dpr);
    // From here units are logical, with the origin in the middle. The widest disc reaches 21.5 + 2
    // of the 37.5 to the border, which leaves 14 for the blur to fade.
    canvas.translate(kImageSide / 2, kImageSide / 2);
    for (const DiscShadow& disc : kDiscs) {
        const double radiusOfDisc = (disc.inner ? kInnerShadowDiameter : kCircleShadowDiameter) / 2;
        // An inset disc moves against its offset: { -2, -2 } puts the centre at (2, 2).
        const QPointF centre = disc.inset ? -disc.offset : disc.offset;
        QPainterPath path;
        path.addEllipse(centre, radiusOfDisc, radiusOfDisc);
        fillPathBlurred(
            canvas, path, withOpacity(disc.dark ? dark : light, disc.opacity), blurSigma(disc.blur));
    }
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(MainColors::middle1, kRingWidth));
    // The pen is centred on the radius: at 19 the ring covers 17.1 to 20.9.
    canvas.drawEllipse(QPointF(0, 0), radius, radius);
    canvas.end();
    // Set only after painting: QPainter applies an image's ratio itself, which would double the
    // scale above.
    image.setDevicePixelRatio(dpr);
    return image;
}

void WheelCenterPainter::paint(QPainter& canvas, QSizeF size) const
{
    if (m_image.isNull()) {
        m_image = sharedImage(m_radius);
    }
    const QRectF target(
        size.width() / 2 - kImageSide / 2, size.height() / 2 - kImageSide / 2, kImageSide, kImageSide);
    canvas.save();
    // The image is rescaled into the target when the canvas has another pixel ratio than the one
    // it was built at, hence the smooth transform.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(target, m_image);
    canvas.restore();
}

bool WheelCenterPainter::shouldRepaint(const CustomPainter&) const
{
    return false;
}

} // namespace sonorell
