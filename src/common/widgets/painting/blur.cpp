#include "common/widgets/painting/blur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonorell {

namespace {

std::vector<float> gaussianKernel(double sigma)
{
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double weight = std::exp(-(i * i) / (2.0 * sigma * sigma));
        kernel[static_cast<size_t>(i + radius)] = static_cast<float>(weight);
        sum += weight;
    }
    for (float& weight : kernel) {
        weight = static_cast<float>(weight / sum);
    }
    return kernel;
}

// One pass along lines of `count` pixels, `step` apart in `source`; four channels per pixel.
void blurLine(const float* source, float* target, int count, int step, const std::vector<float>& kernel)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    for (int i = 0; i < count; ++i) {
        float sum[4] = { 0, 0, 0, 0 };
        const int from = std::max(0, i - radius);
        const int to = std::min(count - 1, i + radius);
        for (int j = from; j <= to; ++j) {
            const float weight = kernel[static_cast<size_t>(j - i + radius)];
            const float* pixel = source + static_cast<ptrdiff_t>(j) * step * 4;
            sum[0] += weight * pixel[0];
            sum[1] += weight * pixel[1];
            sum[2] += weight * pixel[2];
            sum[3] += weight * pixel[3];
        }
        float* out = target + static_cast<ptrdiff_t>(i) * step * 4;
        std::copy(sum, sum + 4, out);
    }
}

} // namespace

double blurSigma(double blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0.0;
}

void blurImage(QImage& image, double sigma)
{
    if (sigma <= 0 || image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    const int width = image.width();
    const int height = image.height();
    const std::vector<float> kernel = gaussianKernel(sigma);

    // Premultiplied channels blur as plain linear values; floats keep the two passes from
    // rounding twice.
    std::vector<float> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        float* out = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            out[x * 4 + 0] = static_cast<float>(qAlpha(line[x]));
            out[x * 4 + 1] = static_cast<float>(qRed(line[x]));
            out[x * 4 + 2] = static_cast<float>(qGreen(line[x]));
            out[x * 4 + 3] = static_cast<float>(qBlue(line[x]));
        }
    }
    std::vector<float> scratch(pixels.size());
    for (int y = 0; y < height; ++y) {
        const size_t start = static_cast<size_t>(y) * width * 4;
        blurLine(pixels.data() + start, scratch.data() + start, width, 1, kernel);
    }
    for (int x = 0; x < width; ++x) {
        blurLine(scratch.data() + x * 4, pixels.data() + x * 4, height, width, kernel);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* in = pixels.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const auto channel = [&](int i, int limit) {
                return std::clamp(static_cast<int>(std::lround(in[x * 4 + i])), 0, limit);
            };
            const int alpha = channel(0, 255);
            line[x] = qRgba(channel(1, alpha), channel(2, alpha), channel(3, alpha), alpha);
        }
    }
}

void fillPathBlurred(QPainter& painter, const QPainterPath& path, const QBrush& brush, double sigma)
{
    if (sigma <= 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, brush);
        painter.restore();
        return;
    }
    const QTransform toDevice = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    const double deviceSigma = sigma * scale;
    const double reach = std::ceil(3.0 * deviceSigma);

    // Only pixels within the kernel's reach of what the clip lets through can show.
    QRectF area = toDevice.map(path).boundingRect().adjusted(-reach, -reach, reach, reach);
    if (painter.hasClipping()) {
        const QRectF clip = toDevice.mapRect(painter.clipBoundingRect());
        area = area.intersected(clip.adjusted(-reach, -reach, reach, reach));
    }
    const QRect pixels = area.toAlignedRect();
    if (pixels.isEmpty()) {
        return;
    }

    QImage mask(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        maskPainter.setTransform(toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        maskPainter.fillPath(path, brush);
    }
    blurImage(mask, deviceSigma);

    painter.save();
    // Draw in device pixels: undo the world transform and the device's own pixel-ratio scale.
    const QTransform deviceScale = painter.worldTransform().inverted() * toDevice;
    painter.setWorldTransform(deviceScale.inverted());
    painter.drawImage(pixels.topLeft(), mask);
    painter.restore();
}

} // namespace sonorell
