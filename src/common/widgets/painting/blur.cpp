#include "common/widgets/painting/blur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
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

// Spans [from, to) of a line that may hold colour; everything else is fully transparent.
using Spans = std::vector<std::pair<int, int>>;

// Adds each span grown by the reach on both sides, clamped to [0, count), merging overlaps.
void growSpans(const Spans& spans, int reach, int count, Spans& into)
{
    for (const auto& [from, to] : spans) {
        const int start = std::max(0, from - reach);
        const int end = std::min(count, to + reach);
        if (!into.empty() && start <= into.back().second) {
            into.back().second = std::max(into.back().second, end);
        } else {
            into.emplace_back(start, end);
        }
    }
}

// The runs of pixels of a row with any channel set.
Spans paintedSpans(const float* row, int width)
{
    Spans spans;
    int x = 0;
    while (x < width) {
        while (x < width && row[x * 4] == 0 && row[x * 4 + 1] == 0 && row[x * 4 + 2] == 0 && row[x * 4 + 3] == 0) {
            ++x;
        }
        const int from = x;
        while (x < width && (row[x * 4] != 0 || row[x * 4 + 1] != 0 || row[x * 4 + 2] != 0 || row[x * 4 + 3] != 0)) {
            ++x;
        }
        if (x > from) {
            spans.emplace_back(from, x);
        }
    }
    return spans;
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
    // Shadows are mostly thin shapes in wide boxes: each pass spreads only the spans that hold
    // colour, so transparent pixels cost nothing. Both passes add rows of four channels, which
    // keeps memory access in order.
    const int radius = static_cast<int>(kernel.size() / 2);
    std::vector<float> scratch(pixels.size(), 0.0f);
    std::vector<Spans> rowSpans(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const size_t start = static_cast<size_t>(y) * width * 4;
        const float* in = pixels.data() + start;
        float* out = scratch.data() + start;
        const Spans spans = paintedSpans(in, width);
        for (const auto& [from, to] : spans) {
            for (int x = from; x < to; ++x) {
                const float* pixel = in + x * 4;
                const int first = std::max(0, x - radius);
                const int last = std::min(width - 1, x + radius);
                const float* weight = kernel.data() + (first - x + radius);
                for (int t = first; t <= last; ++t, ++weight) {
                    float* target = out + t * 4;
                    target[0] += *weight * pixel[0];
                    target[1] += *weight * pixel[1];
                    target[2] += *weight * pixel[2];
                    target[3] += *weight * pixel[3];
                }
            }
        }
        growSpans(spans, radius, width, rowSpans[static_cast<size_t>(y)]);
    }
    std::fill(pixels.begin(), pixels.end(), 0.0f);
    for (int y = 0; y < height; ++y) {
        const float* in = scratch.data() + static_cast<size_t>(y) * width * 4;
        const int first = std::max(0, y - radius);
        const int last = std::min(height - 1, y + radius);
        for (int t = first; t <= last; ++t) {
            const float weight = kernel[static_cast<size_t>(t - y + radius)];
            float* out = pixels.data() + static_cast<size_t>(t) * width * 4;
            for (const auto& [from, to] : rowSpans[static_cast<size_t>(y)]) {
                for (int i = from * 4; i < to * 4; ++i) {
                    out[i] += weight * in[i];
                }
            }
        }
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
