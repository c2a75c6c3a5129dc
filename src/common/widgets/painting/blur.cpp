#include "common/widgets/painting/blur.h"

#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/painting/layer_pixels.h"
#include "common/widgets/painting/paint_memory.h"
#include "common/widgets/painting/pixel_runs.h"
#include "common/widgets/painting/short_edges.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <cmath>
#include <cstring>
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

// The pixels a blur works on: premultiplied ARGB, four channels, or opacity alone, one channel.
struct ArgbPixels {
    using Pixel = QRgb;
    static constexpr int kChannels = 4;

    static void load(Pixel pixel, float* into)
    {
        into[0] = static_cast<float>(qAlpha(pixel));
        into[1] = static_cast<float>(qRed(pixel));
        into[2] = static_cast<float>(qGreen(pixel));
        into[3] = static_cast<float>(qBlue(pixel));
    }

    // Every weight and value is positive, so adding a half and truncating rounds as lround does,
    // without its call per channel.
    static Pixel store(const float* in)
    {
        const int alpha = std::min(static_cast<int>(in[0] + 0.5f), 255);
        const auto channel = [&](int i) { return std::min(static_cast<int>(in[i] + 0.5f), alpha); };
        return qRgba(channel(1), channel(2), channel(3), alpha);
    }
};

struct AlphaPixels {
    using Pixel = uchar;
    static constexpr int kChannels = 1;

    static void load(Pixel pixel, float* into) { into[0] = static_cast<float>(pixel); }
    static Pixel store(const float* in)
    {
        return static_cast<uchar>(std::min(static_cast<int>(in[0] + 0.5f), 255));
    }
};

// Spans [from, to) of a row that may hold colour; everything else is fully transparent.
using Spans = std::vector<std::pair<int, int>>;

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
// is held in `channels`, one value per channel and pixel. Large filled shapes keep only their
// edges this way, thin shadows in wide boxes only their spans, so neither costs a buffer of the
// whole image.
template <typename Pixel> struct BlurredRow {
    Spans segments;
    int constantFrom = 0;
    int constantTo = 0;
    Pixel constant = 0;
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

// out[i] += weight * in[i] for i < count, four at a time: the one hot loop of both passes.
void addScaled(float* out, const float* in, float weight, ptrdiff_t count)
{
    using Four = float __attribute__((vector_size(16)));
    const Four weights = { weight, weight, weight, weight };
    ptrdiff_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Four sum;
        Four value;
        std::memcpy(&sum, out + i, sizeof sum);
        std::memcpy(&value, in + i, sizeof value);
        sum += weights * value;
        std::memcpy(out + i, &sum, sizeof sum);
    }
    for (; i < count; ++i) {
        out[i] += weight * in[i];
    }
}

template <typename Pixels>
void blurRow(const typename Pixels::Pixel* line, int width, const std::vector<float>& kernel,
    BlurredRow<typename Pixels::Pixel>& row, std::vector<float>& source)
{
    using Pixel = typename Pixels::Pixel;
    constexpr int C = Pixels::kChannels;
    const int radius = static_cast<int>(kernel.size() / 2);
    // The runs of pixels that are not fully transparent, and the longest run of one colour in
    // them: the pixels whose kernel stays inside it keep that colour.
    Spans spans;
    int runFrom = 0;
    int runTo = 0;
    for (int x = 0; x < width;) {
        const Pixel value = line[x];
        const int end = PixelRuns<Pixel>::end(line, x + 1, width, value);
        if (value != 0) {
            if (!spans.empty() && spans.back().second == x) {
                spans.back().second = end;
            } else {
                spans.emplace_back(x, end);
            }
            if (end - x > runTo - runFrom) {
                runFrom = x;
                runTo = end;
            }
        }
        x = end;
    }
    if (spans.empty()) {
        return;
    }
    addGrown(spans, radius, width, row.segments);
    if (runTo - runFrom > 2 * radius) {
        row.constantFrom = runFrom + radius;
        row.constantTo = runTo - radius;
        row.constant = line[runFrom];
    }
    size_t size = 0;
    for (const auto& [from, to] : row.segments) {
        outside(from, to, row.constantFrom, row.constantTo, [&](int a, int b) {
            row.pieces.push_back({ a, b, size });
            size += static_cast<size_t>(b - a) * C;
        });
    }
    row.channels.assign(size, 0.0f);
    // `source` holds pixel t at t + radius, transparent beyond the edges, so that every kernel tap
    // is one pass of addScaled over the piece; each output still adds its taps in order.
    for (const Piece& piece : row.pieces) {
        const int first = piece.from - radius;
        const int last = piece.to + radius;
        float* padded = source.data() + static_cast<ptrdiff_t>(first + radius) * C;
        for (int t = first; t < last; ++t, padded += C) {
            if (t < 0 || t >= width) {
                std::fill(padded, padded + C, 0.0f);
            } else {
                Pixels::load(line[t], padded);
            }
        }
        float* target = row.channels.data() + piece.offset;
        const float* in = source.data() + static_cast<ptrdiff_t>(first + radius) * C;
        const ptrdiff_t count = static_cast<ptrdiff_t>(piece.to - piece.from) * C;
        for (size_t k = 0; k < kernel.size(); ++k, in += C) {
            addScaled(target, in, kernel[k], count);
        }
    }
}

template <typename Pixels> void blurPixels(QImage& image, const std::vector<float>& kernel)
{
    using Pixel = typename Pixels::Pixel;
    constexpr int C = Pixels::kChannels;
    const int width = image.width();
    const int height = image.height();
    const int radius = static_cast<int>(kernel.size() / 2);

    // Premultiplied channels blur as plain linear values; floats keep the two passes from
    // rounding twice.
    std::vector<BlurredRow<Pixel>> rows(static_cast<size_t>(height));
    {
        std::vector<float> source(static_cast<size_t>(width + 2 * radius) * C);
        for (int y = 0; y < height; ++y) {
            blurRow<Pixels>(reinterpret_cast<const Pixel*>(image.constScanLine(y)), width, kernel,
                rows[static_cast<size_t>(y)], source);
        }
    }

    std::vector<float> sum(static_cast<size_t>(width) * C);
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
        const Pixel colour = rows[static_cast<size_t>(first)].constant;
        if (y - radius >= 0 && y + radius < height) {
            commonFrom = 0;
            commonTo = width;
            for (int j = first; j <= last && commonFrom < commonTo; ++j) {
                const BlurredRow<Pixel>& row = rows[static_cast<size_t>(j)];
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
        eachNeeded([&](int from, int to) { std::fill(sum.begin() + from * C, sum.begin() + to * C, 0.0f); });
        for (int j = first; j <= last; ++j) {
            const BlurredRow<Pixel>& row = rows[static_cast<size_t>(j)];
            if (row.segments.empty()) {
                continue;
            }
            const float weight = kernel[static_cast<size_t>(j - y + radius)];
            float constant[C];
            Pixels::load(row.constant, constant);
            for (float& value : constant) {
                value *= weight;
            }
            eachNeeded([&](int from, int to) {
                for (const Piece& piece : row.pieces) {
                    const int a = std::max(from, piece.from);
                    const int b = std::min(to, piece.to);
                    if (a >= b) {
                        continue;
                    }
                    float* out = sum.data() + static_cast<ptrdiff_t>(a) * C;
                    const float* in
                        = row.channels.data() + piece.offset + static_cast<ptrdiff_t>(a - piece.from) * C;
                    addScaled(out, in, weight, static_cast<ptrdiff_t>(b - a) * C);
                }
                const int a = std::max(from, row.constantFrom);
                const int b = std::min(to, row.constantTo);
                if (a < b) {
                    float* out = sum.data() + static_cast<ptrdiff_t>(a) * C;
                    for (int x = a; x < b; ++x, out += C) {
                        for (int i = 0; i < C; ++i) {
                            out[i] += constant[i];
                        }
                    }
                }
            });
        }
        auto* line = reinterpret_cast<Pixel*>(image.scanLine(y));
        if (commonFrom < commonTo) {
            std::fill(line + commonFrom, line + commonTo, colour);
        }
        eachNeeded([&](int from, int to) {
            const float* in = sum.data() + static_cast<ptrdiff_t>(from) * C;
            for (int x = from; x < to; ++x, in += C) {
                line[x] = Pixels::store(in);
            }
        });
    }
}

// From this many pixels on, a shadow of one colour is kept as its opacity alone.
constexpr qint64 kLargeShadowPixels = 1 << 17;

// The one colour a brush paints in when all it varies is the opacity: a plain colour, or a
// gradient whose stops are that colour or transparent (stops mix premultiplied, so a transparent
// stop adds no colour of its own).
std::optional<QColor> singleColour(const QBrush& brush)
{
    if (brush.style() == Qt::SolidPattern) {
        return QColor(brush.color().rgb());
    }
    const QGradient* gradient = brush.gradient();
    if (gradient == nullptr || gradient->interpolationMode() != QGradient::ColorInterpolation) {
        return std::nullopt;
    }
    std::optional<QRgb> rgb;
    for (const QGradientStop& stop : gradient->stops()) {
        if (stop.second.alpha() == 0) {
            continue;
        }
        if (rgb.has_value() && *rgb != stop.second.rgb()) {
            return std::nullopt;
        }
        rgb = stop.second.rgb();
    }
    return QColor(rgb.value_or(qRgb(0, 0, 0)));
}

// Black at the opacity of the colour, in its full precision.
QColor opacityOf(const QColor& colour)
{
    return QColor::fromRgba64(0, 0, 0, colour.rgba64().alpha());
}

// The brush with every colour turned black at its own opacity: drawn into an opacity image it
// gives the opacity the brush gives.
QBrush opacityBrush(const QBrush& brush)
{
    if (brush.style() == Qt::SolidPattern) {
        return QBrush(opacityOf(brush.color()));
    }
    QGradient gradient = *brush.gradient();
    QGradientStops stops = gradient.stops();
    for (QGradientStop& stop : stops) {
        stop.second = opacityOf(stop.second);
    }
    gradient.setStops(stops);
    QBrush opacity(gradient);
    opacity.setTransform(brush.transform());
    return opacity;
}

// Draws the opacity image in the colour at the point (the painter's coordinates, device pixels),
// a band of rows at a time through one kept buffer: a large shadow then costs no second image of
// its whole size. Drawn over what is there, each band leaves out the columns that show nothing
// (the middle of a ring, both sides of a thin stroke); another composition may change pixels where
// the source is transparent, so it gets them all. Nothing is drawn in `hidden`, which is painted
// over afterwards.
void drawTinted(
    QPainter& painter, QPoint at, const QImage& opacity, const QColor& colour, const QRegion& hidden)
{
    // Thinner bands where a hole is left, so that it follows a round outline closely.
    const int bandRows = hidden.isEmpty() ? 64 : 16;
    // Columns are found eight at a time; a gap narrower than this is drawn through, as another
    // image would cost more than the blend it saves.
    constexpr int kLeastGapWords = 8;
    const int width = opacity.width();
    const bool skipsClear = painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    std::array<QRgb, 256> shades {};
    for (int alpha = 0; alpha < 256; ++alpha) {
        shades[static_cast<size_t>(alpha)]
            = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
    }
    thread_local std::vector<QRgb> band;
    band.resize(std::max(band.size(), static_cast<size_t>(bandRows) * static_cast<size_t>(width)));
    const auto drawColumns = [&](int top, int rows, int left, int right) {
        const int columns = right - left;
        if (columns <= 0) {
            return;
        }
        for (int y = 0; y < rows; ++y) {
            const uchar* in = opacity.constScanLine(top + y) + left;
            QRgb* out = band.data() + static_cast<ptrdiff_t>(y) * columns;
            for (int x = 0; x < columns; ++x) {
                out[x] = shades[in[x]];
            }
        }
        const QImage part(reinterpret_cast<const uchar*>(band.data()), columns, rows,
            static_cast<qsizetype>(columns) * 4, QImage::Format_ARGB32_Premultiplied);
        painter.drawImage(QPoint(at.x() + left, at.y() + top), part);
    };
    const int words = (width + 7) / 8;
    std::vector<char> painted(static_cast<size_t>(words));
    for (int top = 0; top < opacity.height(); top += bandRows) {
        const int rows = std::min(bandRows, opacity.height() - top);
        auto [holeFrom, holeTo] = heldInEveryRow(hidden, at.y() + top, at.y() + top + rows);
        holeFrom -= at.x();
        holeTo -= at.x();
        const auto drawAround = [&](int left, int right) {
            if (holeFrom < holeTo && holeFrom < right && holeTo > left) {
                drawColumns(top, rows, left, std::min(right, holeFrom));
                drawColumns(top, rows, std::max(left, holeTo), right);
            } else {
                drawColumns(top, rows, left, right);
            }
        };
        if (!skipsClear) {
            drawAround(0, width);
            continue;
        }
        std::fill(painted.begin(), painted.end(), 0);
        for (int y = top; y < top + rows; ++y) {
            const uchar* line = opacity.constScanLine(y);
            for (int word = 0; word < width / 8; ++word) {
                std::uint64_t eight;
                std::memcpy(&eight, line + static_cast<ptrdiff_t>(word) * 8, sizeof eight);
                painted[static_cast<size_t>(word)] |= static_cast<char>(eight != 0);
            }
            for (int x = width / 8 * 8; x < width; ++x) {
                painted[static_cast<size_t>(words - 1)] |= static_cast<char>(line[x] != 0);
            }
        }
        for (int word = 0; word < words;) {
            if (painted[static_cast<size_t>(word)] == 0) {
                ++word;
                continue;
            }
            int end = word + 1;
            for (int gap = 0; end < words && gap < kLeastGapWords; ++end) {
                gap = painted[static_cast<size_t>(end)] != 0 ? 0 : gap + 1;
            }
            // Back over the gap that ended the run.
            while (painted[static_cast<size_t>(end - 1)] == 0) {
                --end;
            }
            drawAround(word * 8, std::min(width, end * 8));
            word = end;
        }
    }
}

// From this sigma in device pixels on, a shape of one colour is drawn and blurred at half the
// resolution and brought back by linear interpolation: a quarter of the pixels, half the kernel.
// That far spread, the result stays within two levels of the full blur.
constexpr double kHalvedSigma = 5.5;

// The opacity image of the path filled with the brush and blurred with the sigma, computed at half
// the resolution into `image` (Alpha8, the full size). A half-size pixel averages two by two full
// ones, and the interpolation spreads each over two more: both widen the blur by one pixel's
// variance, which the half-size sigma leaves out.
void halvedBlur(
    const QPainterPath& path, const QBrush& brush, const QTransform& toMask, double sigma, QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    QImage small((width + 1) / 2, (height + 1) / 2, QImage::Format_Alpha8);
    small.fill(0);
    {
        QPainter painter(&small);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(toMask * QTransform::fromScale(0.5, 0.5));
        fillPathQuickly(painter, path, brush);
    }
    blurImage(small, std::sqrt(sigma * sigma - 1) / 2);
    // Full pixel x lies at x / 2 - 1 / 4 in half-size pixels: three quarters of the nearer one, a
    // quarter of the one beyond, beyond the edges transparent; in sixteenths, rounded.
    const int smallWidth = small.width();
    const int smallHeight = small.height();
    // The columns [first, last) of each half-size row that hold anything: a thin glow in a large
    // box is brought back only where it lies.
    std::vector<std::pair<int, int>> held(static_cast<size_t>(smallHeight));
    for (int y = 0; y < smallHeight; ++y) {
        const uchar* line = small.constScanLine(y);
        const int first = PixelRuns<uchar>::end(line, 0, smallWidth, 0);
        held[static_cast<size_t>(y)] = first == smallWidth
            ? std::pair(0, 0)
            : std::pair(first, PixelRuns<uchar>::start(line, first, smallWidth, 0));
    }
    std::vector<int> column(static_cast<size_t>(smallWidth) + 2);
    for (int y = 0; y < height; ++y) {
        uchar* out = image.scanLine(y);
        const int near = y / 2;
        const int far = y % 2 == 0 ? near - 1 : near + 1;
        const bool farInside = far >= 0 && far < smallHeight;
        auto [from, to] = held[static_cast<size_t>(near)];
        if (farInside) {
            const auto [farFrom, farTo] = held[static_cast<size_t>(far)];
            if (farFrom < farTo) {
                from = from < to ? std::min(from, farFrom) : farFrom;
                to = std::max(to, farTo);
            }
        }
        if (from >= to) {
            std::memset(out, 0, static_cast<size_t>(width));
            continue;
        }
        // The rows mixed, in quarters, with a transparent column on either side (index j + 1).
        const uchar* a = small.constScanLine(near);
        const uchar* b = farInside ? small.constScanLine(far) : nullptr;
        column[static_cast<size_t>(from)] = 0;
        column[static_cast<size_t>(to) + 1] = 0;
        for (int j = from; j < to; ++j) {
            column[static_cast<size_t>(j) + 1] = 3 * a[j] + (b != nullptr ? b[j] : 0);
        }
        const int left = std::max(0, 2 * from - 1);
        const int right = std::min(width, 2 * to + 1);
        std::memset(out, 0, static_cast<size_t>(left));
        for (int x = left; x < right; ++x) {
            const int j = x / 2;
            const int beyond = x % 2 == 0 ? j - 1 : j + 1;
            const int value
                = 3 * column[static_cast<size_t>(j) + 1] + column[static_cast<size_t>(beyond) + 1];
            out[x] = static_cast<uchar>((value + 8) >> 4);
        }
        std::memset(out + right, 0, static_cast<size_t>(width - right));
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
    const std::vector<float> kernel = gaussianKernel(sigma);
    if (image.format() == QImage::Format_Alpha8) {
        blurPixels<AlphaPixels>(image, kernel);
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    blurPixels<ArgbPixels>(image, kernel);
}

void fillPathBlurred(
    QPainter& painter, const QPainterPath& path, const QBrush& brush, double sigma, const QRegion& hidden)
{
    if (sigma <= 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        fillPathQuickly(painter, path, brush);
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
    // A large shadow of one colour varies only in opacity: one channel is drawn, blurred and kept,
    // and the colour is put in as it is drawn. That rounds the colour once more, up to a level
    // where shadows stack, so small ones, which cost little either way, keep all four channels.
    const std::optional<QColor> colour
        = qint64(pixels.width()) * pixels.height() >= kLargeShadowPixels ? singleColour(brush) : std::nullopt;
    const QBrush maskBrush = colour ? opacityBrush(brush) : brush;
    QByteArray key;
    {
        QDataStream stream(&key, QIODevice::WriteOnly);
        // As the image holds it: the same shape one whole pixel away is the same image, and so is
        // an opacity image of the same shape in another colour. A gradient lies in logical
        // coordinates, so with one the transform counts too.
        stream << colour.has_value() << toMask.map(path) << maskBrush << deviceSigma << pixels.size();
        if (brush.style() != Qt::SolidPattern) {
            stream << toMask;
        }
    }
    BlurredShapeCache& cache = BlurredShapeCache::shared();
    // Outlives the mask: a mask that is not kept lies in memory of the thread's own, and the next
    // shape this thread blurs may be the same one again (a box's two shadows).
    ScratchImage scratch(ScratchImage::Use::shadowMask);
    const QImage mask = cache.get(key, [&] {
        const QImage::Format format = colour ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied;
        const bool keeping = cache.keeping();
        if (!keeping) {
            QImage left = scratch.imageLeftAs(key, pixels.size(), format);
            if (!left.isNull()) {
                return left;
            }
        }
        QImage image = keeping ? newPaintImage(pixels.size(), format) : scratch.image(pixels.size(), format);
        if (colour && deviceSigma >= kHalvedSigma) {
            halvedBlur(path, maskBrush, toMask, deviceSigma, image);
        } else {
            image.fill(0);
            {
                QPainter maskPainter(&image);
                maskPainter.setRenderHint(QPainter::Antialiasing);
                maskPainter.setTransform(toMask);
                fillPathQuickly(maskPainter, path, maskBrush);
            }
            blurImage(image, deviceSigma);
        }
        if (!keeping) {
            scratch.leaveAs(key);
        }
        return image;
    });

    painter.save();
    useDevicePixels(painter);
    if (colour) {
        drawTinted(painter, pixels.topLeft(), mask, *colour, hidden);
    } else {
        painter.drawImage(pixels.topLeft(), mask);
    }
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

bool BlurredShapeCache::keeping() const
{
    return m_notKeeping == 0 && onOwnThread();
}

bool BlurredShapeCache::onOwnThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

QImage BlurredShapeCache::get(const QByteArray& key, const std::function<QImage()>& blur)
{
    if (!onOwnThread()) {
        ++m_blurCount;
        return blur();
    }
    if (const QImage* found = m_images.object(key)) {
        return *found;
    }
    ++m_blurCount;
    QImage image = blur();
    const qsizetype cost = std::max<qsizetype>(image.sizeInBytes(), 1);
    if (keeping() && cost <= m_images.maxCost()) {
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
