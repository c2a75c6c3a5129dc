#include "common/widgets/painting/blur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <cmath>
#include <memory>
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

// Spans [from, to) of a row that may hold colour; everything else is fully transparent.
using Spans = std::vector<std::pair<int, int>>;

// The runs of pixels of a premultiplied row that are not fully transparent.
Spans paintedSpans(const QRgb* row, int width)
{
    Spans spans;
    int x = 0;
    while (x < width) {
        while (x < width && row[x] == 0) {
            ++x;
        }
        const int from = x;
        while (x < width && row[x] != 0) {
            ++x;
        }
        if (x > from) {
            spans.emplace_back(from, x);
        }
    }
    return spans;
}

// Adds the spans grown by the reach on both sides, clamped to [0, count), merging overlaps; the
// spans come sorted.
void addGrown(const Spans& spans, int reach, int count, Spans& into)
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

// A row after the horizontal pass: its segments, each with four channels per pixel, one after
// another in `channels`.
struct BlurredRow {
    Spans segments;
    std::vector<float> channels;
    std::vector<size_t> offsets;
};

// Filled shapes: most pixels lie inside a run of one colour, where the blur changes nothing.
// Each row keeps its longest such run; pixels whose whole kernel lies inside runs of one colour
// are copied, the rest is summed.
void blurDense(QImage& image, const std::vector<float>& kernel)
{
    const int width = image.width();
    const int height = image.height();
    const int radius = static_cast<int>(kernel.size() / 2);
    struct Interior {
        int from = 0;
        int to = 0;
        QRgb colour = 0;
    };
    std::vector<Interior> interiors(static_cast<size_t>(height));
    // Written whole by the first pass before the second reads it: no need to clear it first.
    const std::unique_ptr<float[]> across(new float[static_cast<size_t>(width) * height * 4]);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        Interior& interior = interiors[static_cast<size_t>(y)];
        for (int x = 0; x < width;) {
            int end = x + 1;
            while (end < width && line[end] == line[x]) {
                ++end;
            }
            if (end - radius - (x + radius) > interior.to - interior.from) {
                interior = { x + radius, end - radius, line[x] };
            }
            x = end;
        }
        float* out = across.get() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            float* target = out + x * 4;
            if (x >= interior.from && x < interior.to) {
                const QRgb pixel = interior.colour;
                target[0] = static_cast<float>(qAlpha(pixel));
                target[1] = static_cast<float>(qRed(pixel));
                target[2] = static_cast<float>(qGreen(pixel));
                target[3] = static_cast<float>(qBlue(pixel));
                continue;
            }
            float sum[4] = { 0, 0, 0, 0 };
            const int first = std::max(0, x - radius);
            const int last = std::min(width - 1, x + radius);
            for (int t = first; t <= last; ++t) {
                const QRgb pixel = line[t];
                if (pixel == 0) {
                    continue;
                }
                const float weight = kernel[static_cast<size_t>(t - x + radius)];
                sum[0] += weight * static_cast<float>(qAlpha(pixel));
                sum[1] += weight * static_cast<float>(qRed(pixel));
                sum[2] += weight * static_cast<float>(qGreen(pixel));
                sum[3] += weight * static_cast<float>(qBlue(pixel));
            }
            std::copy(sum, sum + 4, target);
        }
    }
    std::vector<float> sum(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        const int first = std::max(0, y - radius);
        const int last = std::min(height - 1, y + radius);
        // Where every row the kernel reaches holds one colour, the column is that colour.
        Interior common { 0, width, interiors[static_cast<size_t>(first)].colour };
        for (int j = first; j <= last; ++j) {
            const Interior& interior = interiors[static_cast<size_t>(j)];
            if (interior.from >= interior.to || interior.colour != common.colour) {
                common.to = common.from;
                break;
            }
            common.from = std::max(common.from, interior.from);
            common.to = std::min(common.to, interior.to);
        }
        if (y - radius < 0 || y + radius >= height) {
            // Beyond the edges counts as transparent: the column is not constant there.
            common.to = common.from;
        }
        const auto addRange = [&](int from, int to) {
            if (from >= to) {
                return;
            }
            std::fill(sum.begin() + from * 4, sum.begin() + to * 4, 0.0f);
            for (int j = first; j <= last; ++j) {
                const float weight = kernel[static_cast<size_t>(j - y + radius)];
                const float* in = across.get() + (static_cast<size_t>(j) * width + from) * 4;
                float* out = sum.data() + static_cast<ptrdiff_t>(from) * 4;
                const ptrdiff_t count = static_cast<ptrdiff_t>(to - from) * 4;
                for (ptrdiff_t i = 0; i < count; ++i) {
                    out[i] += weight * in[i];
                }
            }
        };
        const bool inside = common.from < common.to;
        addRange(0, inside ? common.from : width);
        if (inside) {
            addRange(common.to, width);
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (inside && x >= common.from && x < common.to) {
                line[x] = common.colour;
                continue;
            }
            const float* in = sum.data() + static_cast<ptrdiff_t>(x) * 4;
            const auto channel = [&](int i, int limit) {
                return std::clamp(static_cast<int>(std::lround(in[i])), 0, limit);
            };
            const int alpha = channel(0, 255);
            line[x] = qRgba(channel(1, alpha), channel(2, alpha), channel(3, alpha), alpha);
        }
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
    const int radius = static_cast<int>(kernel.size() / 2);

    qsizetype painted = 0;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        painted += std::count_if(line, line + width, [](QRgb pixel) { return pixel != 0; });
    }
    if (painted * 4 > static_cast<qsizetype>(width) * height) {
        blurDense(image, kernel);
        return;
    }

    // Shadows are mostly thin shapes in wide boxes: only the spans that hold colour are spread,
    // so transparent pixels cost nothing, and no buffer of the whole image is made. Premultiplied
    // channels blur as plain linear values; floats keep the two passes from rounding twice.
    std::vector<BlurredRow> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const Spans spans = paintedSpans(line, width);
        if (spans.empty()) {
            continue;
        }
        BlurredRow& row = rows[static_cast<size_t>(y)];
        addGrown(spans, radius, width, row.segments);
        size_t size = 0;
        for (const auto& [from, to] : row.segments) {
            row.offsets.push_back(size);
            size += static_cast<size_t>(to - from) * 4;
        }
        row.channels.assign(size, 0.0f);
        size_t segment = 0;
        for (const auto& [from, to] : spans) {
            while (row.segments[segment].second < to) {
                ++segment;
            }
            const int segmentFrom = row.segments[segment].first;
            float* base = row.channels.data() + row.offsets[segment];
            for (int x = from; x < to; ++x) {
                const QRgb pixel = line[x];
                const float a = static_cast<float>(qAlpha(pixel));
                const float r = static_cast<float>(qRed(pixel));
                const float g = static_cast<float>(qGreen(pixel));
                const float b = static_cast<float>(qBlue(pixel));
                const int first = std::max(0, x - radius);
                const int last = std::min(width - 1, x + radius);
                const float* weight = kernel.data() + (first - x + radius);
                float* target = base + static_cast<ptrdiff_t>(first - segmentFrom) * 4;
                for (int t = first; t <= last; ++t, ++weight, target += 4) {
                    target[0] += *weight * a;
                    target[1] += *weight * r;
                    target[2] += *weight * g;
                    target[3] += *weight * b;
                }
            }
        }
    }

    std::vector<float> sum(static_cast<size_t>(width) * 4);
    Spans reached;
    Spans merged;
    for (int y = 0; y < height; ++y) {
        const int first = std::max(0, y - radius);
        const int last = std::min(height - 1, y + radius);
        reached.clear();
        for (int j = first; j <= last; ++j) {
            const Spans& segments = rows[static_cast<size_t>(j)].segments;
            reached.insert(reached.end(), segments.begin(), segments.end());
        }
        // A row no painted row reaches was and stays transparent.
        if (reached.empty()) {
            continue;
        }
        std::sort(reached.begin(), reached.end());
        merged.clear();
        addGrown(reached, 0, width, merged);
        for (const auto& [from, to] : merged) {
            std::fill(sum.begin() + from * 4, sum.begin() + to * 4, 0.0f);
        }
        for (int j = first; j <= last; ++j) {
            const BlurredRow& row = rows[static_cast<size_t>(j)];
            const float weight = kernel[static_cast<size_t>(j - y + radius)];
            for (size_t k = 0; k < row.segments.size(); ++k) {
                float* out = sum.data() + static_cast<ptrdiff_t>(row.segments[k].first) * 4;
                const float* in = row.channels.data() + row.offsets[k];
                const ptrdiff_t count
                    = static_cast<ptrdiff_t>(row.segments[k].second - row.segments[k].first) * 4;
                for (ptrdiff_t i = 0; i < count; ++i) {
                    out[i] += weight * in[i];
                }
            }
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (const auto& [from, to] : merged) {
            for (int x = from; x < to; ++x) {
                const float* in = sum.data() + static_cast<ptrdiff_t>(x) * 4;
                const auto channel = [&](int i, int limit) {
                    return std::clamp(static_cast<int>(std::lround(in[i])), 0, limit);
                };
                const int alpha = channel(0, 255);
                line[x] = qRgba(channel(1, alpha), channel(2, alpha), channel(3, alpha), alpha);
            }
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
