/*
 * Paints the soundboard's background, either directly or by way of a cached image. The paint
 * method compares a key of all inputs with the one kept from the last composition, and on a
 * difference has paintPlain draw into a new image. The image and its key are replaced and cleared
 * together, so a key that matches always belongs to the kept image.
 */
#include "features/soundboard/view/soundboard_backdrop.h"

#include "common/constants/app_switches.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/painting/row_fill.h"

#include <QDataStream>
#include <QIODevice>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace sonorell {

namespace {

QColor beneathGradient()
{
    return appSwitches().useOldColorPalette ? MainColors::dark : QColor::fromRgba(0xFF45444B);
}

bool opaque(const QGradientStops& stops)
{
    return std::all_of(
        stops.begin(), stops.end(), [](const QGradientStop& stop) { return stop.second.alpha() == 255; });
}

} // namespace

void SoundboardBackdrop::paintPlain(
    QPainter& painter, const QRect& box, const QImage& picture, double opacity)
{
    const QLinearGradient gradient = GradientColors::background();
    // An opaque gradient covers the whole box (it pads beyond its stops): the plain colour under
    // it would only be painted over.
    if (!opaque(gradient.stops())) {
        painter.fillRect(box, beneathGradient());
    }
    fillOpaqueRows(painter, box, gradient);
    if (!picture.isNull()) {
        painter.save();
        painter.setOpacity(opacity);
        // Scales by the larger of the two side ratios and centres the result. A 400 by 200 picture
        // in a 300 by 300 box becomes 600 by 300 and starts at -150, reaching 150 past the box on
        // either side.
        const QSizeF cover = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF(box.x() + (box.width() - cover.width()) / 2,
                                     box.y() + (box.height() - cover.height()) / 2),
                              cover),
            picture);
        painter.restore();
    }
}

void SoundboardBackdrop::paint(QPainter& painter, const QRect& box, const QImage& picture, double opacity)
{
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    // Copied one to one only where the box lands on whole device pixels.
    const std::optional<QRect> onDevice = wholeDevicePixels(toDevice, box);
    if (picture.isNull() || box.isEmpty() || !onDevice) {
        // Drops the image along with its key, so its memory is freed and a later paint with a
        // picture composes afresh.
        m_composed = QImage();
        m_key.clear();
        paintPlain(painter, box, picture, opacity);
        return;
    }
    QByteArray key;
    {
        QDataStream stream(&key, QIODevice::WriteOnly);
        // Whatever changes the composed pixels must be part of this key, or an outdated image
        // would be reused. The box's position is left out, so moving the box needs no new image.
        stream << box.size() << ratio << picture.cacheKey() << opacity << GradientColors::background().stops()
               << beneathGradient();
    }
    if (key != m_key) {
        QImage composed(onDevice->size(), QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that composing works in logical units: at ratio 2, a
        // 300 by 200 box fills 600 by 400 pixels.
        composed.setDevicePixelRatio(ratio);
        {
            // The inner scope ends this painter before the image is moved into the member.
            QPainter composer(&composed);
            paintPlain(composer, QRect(QPoint(0, 0), box.size()), picture, opacity);
        }
        m_composed = std::move(composed);
        m_key = std::move(key);
    }
    painter.save();
    // Opaque all over: copied, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(box.topLeft(), m_composed);
    painter.restore();
}

} // namespace sonorell
