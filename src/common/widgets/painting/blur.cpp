#include "common/widgets/painting/blur.h"

#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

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

// Pieces [from, to) of a row that the first pass computed, each at its offset in `channels`.
struct Piece {
    int from;
    int to;
    size_t offset;
};

// A row after the horizontal pass. Outside its segments it is transparent; inside the constant
// run, whose whole kernel reach held one colour, it is that colour; elsewhere in the segments it
// is held in `channels`, four per pixel. Large filled shapes keep only their edges this way, thin
// shadows in wide boxes only their spans, so neither costs a buffer of the whole image.
struct BlurredRow {
    Spans segments;
    int constantFrom = 0;
    int constantTo = 0;
    QRgb constant = 0;
    std::vector<Piece> pieces;
    std::vector<float> channels;
};

// The parts of [from, to) outside [holeFrom, holeTo), passed to the callback.
template <typename F> void outside(int from, int to, int holeFrom, int holeTo, F&& callback)
{
    if (holeFrom >= holeTo || holeTo <= from || holeFrom >= to) {
        callback(from, to);
        return;
    }
    if (from < holeFrom) {
        callback(from, holeFrom);
    }
    if (holeTo < to) {
        callback(holeTo, to);
    }
}

void blurRow(const QRgb* line, int width, const std::vector<float>& kernel, BlurredRow& row,
    std::vector<float>& source)
{
    const int radius = static_cast<int>(kernel.size() / 2);
    const Spans spans = paintedSpans(line, width);
    if (spans.empty()) {
        return;
    }
    addGrown(spans, radius, width, row.segments);
    // The longest run of one colour; the pixels whose kernel stays inside it keep that colour.
    int runFrom = 0;
    int runTo = 0;
    for (const auto& [from, to] : spans) {
        for (int x = from; x < to;) {
            int end = x + 1;
            while (end < to && line[end] == line[x]) {
                ++end;
            }
            if (end - x > runTo - runFrom) {
                runFrom = x;
                runTo = end;
            }
            x = end;
        }
    }
    if (runTo - runFrom > 2 * radius) {
        row.constantFrom = runFrom + radius;
        row.constantTo = runTo - radius;
        row.constant = line[runFrom];
    }
    size_t size = 0;
    for (const auto& [from, to] : row.segments) {
        outside(from, to, row.constantFrom, row.constantTo, [&](int a, int b) {
            row.pieces.push_back({ a, b, size });
            size += static_cast<size_t>(b - a) * 4;
        });
    }
    row.channels.assign(size, 0.0f);
    for (const Piece& piece : row.pieces) {
        // The source pixels the piece's kernels reach, as floats.
        const int first = std::max(0, piece.from - radius);
        const int last = std::min(width, piece.to + radius);
        for (int t = first; t < last; ++t) {
            const QRgb pixel = line[t];
            float* into = source.data() + static_cast<ptrdiff_t>(t) * 4;
            into[0] = static_cast<float>(qAlpha(pixel));
            into[1] = static_cast<float>(qRed(pixel));
            into[2] = static_cast<float>(qGreen(pixel));
            into[3] = static_cast<float>(qBlue(pixel));
        }
        float* target = row.channels.data() + piece.offset;
        for (int x = piece.from; x < piece.to; ++x, target += 4) {
            const int from = std::max(0, x - radius);
            const int to = std::min(width - 1, x + radius);
            const float* weight = kernel.data() + (from - x + radius);
            const float* in = source.data() + static_cast<ptrdiff_t>(from) * 4;
            float sum[4] = { 0, 0, 0, 0 };
            for (int t = from; t <= to; ++t, ++weight, in += 4) {
                sum[0] += *weight * in[0];
                sum[1] += *weight * in[1];
                sum[2] += *weight * in[2];
                sum[3] += *weight * in[3];
            }
            std::copy(sum, sum + 4, target);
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

    // Premultiplied channels blur as plain linear values; floats keep the two passes from
    // rounding twice.
    std::vector<BlurredRow> rows(static_cast<size_t>(height));
    {
        std::vector<float> source(static_cast<size_t>(width) * 4);
        for (int y = 0; y < height; ++y) {
            blurRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, kernel,
                rows[static_cast<size_t>(y)], source);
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

        // Where every row the kernel reaches holds one colour, the column is that colour. Beyond
        // the edges counts as transparent: no column is constant near them.
        int commonFrom = 0;
        int commonTo = 0;
        const QRgb colour = rows[static_cast<size_t>(first)].constant;
        if (y - radius >= 0 && y + radius < height) {
            commonFrom = 0;
            commonTo = width;
            for (int j = first; j <= last && commonFrom < commonTo; ++j) {
                const BlurredRow& row = rows[static_cast<size_t>(j)];
                if (row.constantFrom >= row.constantTo || row.constant != colour) {
                    commonTo = commonFrom;
                    break;
                }
                commonFrom = std::max(commonFrom, row.constantFrom);
                commonTo = std::min(commonTo, row.constantTo);
            }
        }
        const auto eachNeeded = [&](auto&& callback) {
            for (const auto& [from, to] : merged) {
                outside(from, to, commonFrom, commonTo, callback);
            }
        };
        eachNeeded([&](int from, int to) { std::fill(sum.begin() + from * 4, sum.begin() + to * 4, 0.0f); });
        for (int j = first; j <= last; ++j) {
            const BlurredRow& row = rows[static_cast<size_t>(j)];
            if (row.segments.empty()) {
                continue;
            }
            const float weight = kernel[static_cast<size_t>(j - y + radius)];
            eachNeeded([&](int from, int to) {
                for (const Piece& piece : row.pieces) {
                    const int a = std::max(from, piece.from);
                    const int b = std::min(to, piece.to);
                    if (a >= b) {
                        continue;
                    }
                    float* out = sum.data() + static_cast<ptrdiff_t>(a) * 4;
                    const float* in
                        = row.channels.data() + piece.offset + static_cast<ptrdiff_t>(a - piece.from) * 4;
                    const ptrdiff_t count = static_cast<ptrdiff_t>(b - a) * 4;
                    for (ptrdiff_t i = 0; i < count; ++i) {
                        out[i] += weight * in[i];
                    }
                }
                const int a = std::max(from, row.constantFrom);
                const int b = std::min(to, row.constantTo);
                if (a < b) {
                    const float value[4] = { weight * static_cast<float>(qAlpha(row.constant)),
                        weight * static_cast<float>(qRed(row.constant)),
                        weight * static_cast<float>(qGreen(row.constant)),
                        weight * static_cast<float>(qBlue(row.constant)) };
                    float* out = sum.data() + static_cast<ptrdiff_t>(a) * 4;
                    for (int x = a; x < b; ++x, out += 4) {
                        out[0] += value[0];
                        out[1] += value[1];
                        out[2] += value[2];
                        out[3] += value[3];
                    }
                }
            });
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (commonFrom < commonTo) {
            std::fill(line + commonFrom, line + commonTo, colour);
        }
        eachNeeded([&](int from, int to) {
            // Every weight and value is positive, so adding a half and truncating rounds as
            // lround does, without its call per channel.
            const float* in = sum.data() + static_cast<ptrdiff_t>(from) * 4;
            for (int x = from; x < to; ++x, in += 4) {
                const int alpha = std::min(static_cast<int>(in[0] + 0.5f), 255);
                const auto channel = [&](int i) { return std::min(static_cast<int>(in[i] + 0.5f), alpha); };
                line[x] = qRgba(channel(1), channel(2), channel(3), alpha);
            }
        });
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

    const QTransform toMask = toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    QByteArray key;
    {
        QDataStream stream(&key, QIODevice::WriteOnly);
        // As the image holds it: the same shape one whole pixel away is the same image. A
        // gradient lies in logical coordinates, so with one the transform counts too.
        stream << toMask.map(path) << brush << deviceSigma << pixels.size();
        if (brush.style() != Qt::SolidPattern) {
            stream << toMask;
        }
    }
    const QImage mask = BlurredShapeCache::shared().get(key, [&] {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter maskPainter(&image);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.setTransform(toMask);
            maskPainter.fillPath(path, brush);
        }
        blurImage(image, deviceSigma);
        return image;
    });

    painter.save();
    // Draw in device pixels: undo the world transform and the device's own pixel-ratio scale.
    const QTransform deviceScale = painter.worldTransform().inverted() * toDevice;
    painter.setWorldTransform(deviceScale.inverted());
    painter.drawImage(pixels.topLeft(), mask);
    painter.restore();
}

BlurredShapeCache::BlurredShapeCache()
    : m_images(kDefaultByteLimit)
{
}

BlurredShapeCache& BlurredShapeCache::shared()
{
    static BlurredShapeCache cache;
    return cache;
}

QImage BlurredShapeCache::get(const QByteArray& key, const std::function<QImage()>& blur)
{
    if (const QImage* found = m_images.object(key)) {
        return *found;
    }
    ++m_blurCount;
    QImage image = blur();
    const qsizetype cost = std::max<qsizetype>(image.sizeInBytes(), 1);
    if (cost <= m_images.maxCost()) {
        m_images.insert(key, new QImage(image), cost);
    }
    return image;
}

QImage blurredGrab(QWidget* widget, double sigma)
{
    const QPixmap grabbed = widget->grab();
    QImage image = grabbed.toImage();
    blurImage(image, sigma * grabbed.devicePixelRatio());
    return image;
}

} // namespace sonorell
