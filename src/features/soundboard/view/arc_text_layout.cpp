#include "features/soundboard/view/arc_text_layout.h"

#include "utils/responsive/responsive.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonorell {

namespace ArcText {

namespace {

constexpr double kRingFactor = 0.725;
constexpr double kCenterFactor = 7.0 / 12.0;
constexpr double kInnerGap = 7;

// The radius of the baseline that puts the glyph box (ascent above, descent below the baseline)
// where the placement asks. Clockwise glyphs have their tops outwards, counter-clockwise ones
// inwards.
double baselineRadius(
    double radius, ArcPlacement placement, LabelDirection direction, const QFontMetricsF& metrics)
{
    const double ascent = metrics.ascent();
    const double descent = metrics.descent();
    const bool clockwise = direction == LabelDirection::clockwise;
    if (placement == ArcPlacement::outside) {
        return radius + (clockwise ? descent : ascent);
    }
    return radius + (clockwise ? (descent - ascent) / 2 : (ascent - descent) / 2);
}

// Room kept free at each end of a line inside its sector, where the sector's edges are drawn.
constexpr double kSectorInset = 4;

double labelHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

// The length a line may take along its arc. The letters stand outside the arc or are centred on
// it; the sector is narrowest at their inner edge, so that edge's arc is what they must fit.
double roomOnArc(double radius, ArcPlacement placement, const SectorDirectionInfo& sector, const QFont& font)
{
    const double inner = placement == ArcPlacement::outside ? radius : radius - labelHeight(font) / 2;
    return std::max(0.0, std::abs(sector.sweepAngle) * inner - 2 * kSectorInset);
}

QString elideToRoom(const QString& text, double room, const QFont& font)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= room) {
        return text;
    }
    return metrics.elidedText(text, Qt::ElideRight, room);
}

bool fits(const QString& text, double room, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text) <= room;
}

// A word too long for its line broken in two at the break opportunity (after a hyphen, say) that
// leaves the longer part shortest; an empty list when the word offers none.
QStringList wrapWord(const QString& word, const QFont& font)
{
    const QFontMetricsF metrics(font);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, word);
    QStringList best;
    double bestWidth = 0;
    while (breaks.toNextBoundary() != -1) {
        const qsizetype at = breaks.position();
        if (at <= 0 || at >= word.size()
            || !breaks.boundaryReasons().testFlag(QTextBoundaryFinder::BreakOpportunity)) {
            continue;
        }
        const QString head = word.left(at);
        const QString tail = word.mid(at);
        const double widest = std::max(metrics.horizontalAdvance(head), metrics.horizontalAdvance(tail));
        if (best.isEmpty() || widest < bestWidth) {
            best = { head, tail };
            bestWidth = widest;
        }
    }
    return best;
}

} // namespace

QStringList words(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return text.split(whiteSpace, Qt::SkipEmptyParts);
}

QStringList labelParts(const QString& text)
{
    if (text.contains(QLatin1Char('\n'))) {
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return words(text);
}

QFont labelFont(double fontSize)
{
    QFont font(QString::fromLatin1(Responsive::kFontFamily));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    return font;
}

ArcLine layoutLine(const QString& text, double radius, double labelAngle, LabelDirection direction,
    ArcPlacement placement, const QFont& font)
{
    ArcLine line { text, radius, placement, {} };
    if (text.isEmpty() || radius <= 0) {
        return line;
    }
    const QFontMetricsF metrics(font);
    const double total = metrics.horizontalAdvance(text);
    const double baseline = baselineRadius(radius, placement, direction, metrics);
    const bool clockwise = direction == LabelDirection::clockwise;
    // Reading runs clockwise from the start for a clockwise label and counter-clockwise otherwise,
    // so that a label in the lower half still reads left to right.
    const double sign = clockwise ? 1 : -1;
    const double start = labelAngle - sign * total / radius / 2;

    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    double prefixWidth = 0;
    while (clusters.toNextBoundary() != -1) {
        const qsizetype to = clusters.position();
        const double nextPrefix = metrics.horizontalAdvance(text.left(to));
        const double advance = nextPrefix - prefixWidth;
        const double angle = start + sign * (prefixWidth + advance / 2) / radius;
        ArcGlyph glyph;
        glyph.text = text.mid(from, to - from);
        glyph.angle = angle;
        glyph.position = QPointF(baseline * std::sin(angle), -baseline * std::cos(angle));
        glyph.rotation = clockwise ? angle : angle + std::numbers::pi;
        glyph.advance = advance;
        line.glyphs.push_back(std::move(glyph));
        prefixWidth = nextPrefix;
        from = to;
    }
    return line;
}

std::vector<ArcLine> locationLabel(
    const QString& text, double r, const SectorDirectionInfo& sector, const QFont& font)
{
    QStringList parts = labelParts(text);
    const double base = kRingFactor * r;
    // Each line stays inside the sector: what does not fit its arc ends in an ellipsis.
    const auto line = [&](const QString& shown, double radius) {
        const QString fitted
            = elideToRoom(shown, roomOnArc(radius, ArcPlacement::outside, sector, font), font);
        return layoutLine(
            fitted, radius, sector.labelAngle, sector.labelDirection, ArcPlacement::outside, font);
    };
    if (parts.size() < 2) {
        // A single word too long for its arc wraps onto the two arcs of a two-word label.
        if (parts.isEmpty() || fits(text, roomOnArc(base, ArcPlacement::outside, sector, font), font)) {
            return { line(text, base) };
        }
        parts = wrapWord(parts.first(), font);
        if (parts.isEmpty()) {
            return { line(text, base) };
        }
    }
    const QString first = parts.first();
    const QString rest = parts.mid(1).join(QLatin1Char(' '));
    const double outer = base + 0.5 * font.pixelSize();
    const double inner = base - kInnerGap;
    if (sector.labelDirection == LabelDirection::clockwise) {
        return { line(first, outer), line(rest, inner) };
    }
    return { line(rest, outer), line(first, inner) };
}

std::vector<ArcLine> soundLabel(
    const QString& text, double r, bool isCenter, const SectorDirectionInfo& sector, const QFont& font)
{
    QStringList parts = labelParts(text);
    const double base = (isCenter ? kCenterFactor : kRingFactor) * r;
    const auto line = [&](const QString& shown, double radius, ArcPlacement placement) {
        const QString fitted = elideToRoom(shown, roomOnArc(radius, placement, sector, font), font);
        return layoutLine(fitted, radius, sector.labelAngle, sector.labelDirection, placement, font);
    };
    if (parts.size() < 2) {
        // A single word too long for its arc wraps onto the arcs of a two-word label.
        if (parts.isEmpty() || fits(text, roomOnArc(base, ArcPlacement::outside, sector, font), font)) {
            return { line(text, base, ArcPlacement::outside) };
        }
        parts = wrapWord(parts.first(), font);
        if (parts.isEmpty()) {
            return { line(text, base, ArcPlacement::outside) };
        }
    }
    const auto n = static_cast<int>(parts.size());
    const double offset = n == 3 ? -3 : 3;
    std::vector<ArcLine> lines;
    for (int i = 0; i < std::min(n, 3); ++i) {
        const int k = sector.labelDirection == LabelDirection::clockwise ? n - 1 - i : i;
        const double radius = base + k * font.pixelSize() + offset;
        lines.push_back(line(parts[i], radius, ArcPlacement::centred));
    }
    return lines;
}

std::vector<ArcLine> situationLabel(
    const QString& text, double r, const SectorDirectionInfo& sector, const QFont& font)
{
    const double radius = kCenterFactor * r;
    const QString fitted = elideToRoom(text, roomOnArc(radius, ArcPlacement::outside, sector, font), font);
    return { layoutLine(
        fitted, radius, sector.labelAngle, sector.labelDirection, ArcPlacement::outside, font) };
}

} // namespace ArcText

} // namespace sonorell
