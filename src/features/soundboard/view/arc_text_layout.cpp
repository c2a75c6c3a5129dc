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

} // namespace

QStringList words(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return text.split(whiteSpace, Qt::SkipEmptyParts);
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
    const QStringList parts = words(text);
    const double base = kRingFactor * r;
    const auto line = [&](const QString& shown, double radius) {
        return layoutLine(
            shown, radius, sector.labelAngle, sector.labelDirection, ArcPlacement::outside, font);
    };
    if (parts.size() < 2) {
        return { line(text, base) };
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
    const QStringList parts = words(text);
    const double base = (isCenter ? kCenterFactor : kRingFactor) * r;
    if (parts.size() < 2) {
        return { layoutLine(
            text, base, sector.labelAngle, sector.labelDirection, ArcPlacement::outside, font) };
    }
    const auto n = static_cast<int>(parts.size());
    const double offset = n == 3 ? -3 : 3;
    std::vector<ArcLine> lines;
    for (int i = 0; i < std::min(n, 3); ++i) {
        const int k = sector.labelDirection == LabelDirection::clockwise ? n - 1 - i : i;
        const double radius = base + k * font.pixelSize() + offset;
        lines.push_back(layoutLine(
            parts[i], radius, sector.labelAngle, sector.labelDirection, ArcPlacement::centred, font));
    }
    return lines;
}

std::vector<ArcLine> situationLabel(
    const QString& text, double r, const SectorDirectionInfo& sector, const QFont& font)
{
    return { layoutLine(
        text, kCenterFactor * r, sector.labelAngle, sector.labelDirection, ArcPlacement::outside, font) };
}

} // namespace ArcText

} // namespace sonorell
