#include "features/soundboard/view/arc_text_layout.h"

#include "common/widgets/wheel/wheel_center.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"
#include "utils/responsive/responsive.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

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

// Where a label may lie across its sector: from the disc or button inside it to its rim.
struct RadialRoom {
    double inner = 0;
    double outer = 0;
};

// A ring sector runs from the inner disc to the ring's edge; a centre sector from the centre's
// button (or the edit-mode centre, the larger of the two) to the inner disc's edge.
RadialRoom ringRoom(double r)
{
    using W = SoundboardControlWheelView;
    return { r * W::kInnerShadowFraction / W::kRingFraction + 1, r - 2 };
}

RadialRoom centreRoom(double r)
{
    using W = SoundboardControlWheelView;
    return { WheelCenter::kRadius + 2, r * W::kInnerShadowFraction / W::kCenterFraction - 1 };
}

// Room a spread line keeps free at each end, at its letters' inner edge: less than a line on its
// own arc keeps, since the spread lines are placed by what they really take.
constexpr double kSpreadInset = 2;

// The least radius of a centred line whose letters, spread over their length at that radius,
// leave the inset free at both ends, measured at the letters' inner edge: the root of
// w / c + 2 inset / (c - h) = sweep.
double radiusNeeded(double width, double halfHeight, double sweep)
{
    const double b = sweep * halfHeight + width + 2 * kSpreadInset;
    return (b + std::sqrt(b * b - 4 * sweep * width * halfHeight)) / (2 * sweep);
}

// A word broken at its inner break opportunities (after a hyphen, say), each piece joined to the
// one before it without a space.
QStringList wordPieces(const QString& word)
{
    QStringList pieces;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, word);
    qsizetype from = 0;
    while (breaks.toNextBoundary() != -1) {
        const qsizetype at = breaks.position();
        if (at > from && at < word.size()
            && breaks.boundaryReasons().testFlag(QTextBoundaryFinder::BreakOpportunity)) {
            pieces << word.mid(from, at - from);
            from = at;
        }
    }
    pieces << word.mid(from);
    return pieces;
}

// The most arcs a label is spread over when its own lines do not fit.
constexpr int kMaxFittedLines = 4;

// The label's lines (in reading order) spread over more arcs where they do not fit their own,
// stacked one font size apart (as a sound's words are) and moved out along the sector (where the arcs are
// longer) no further than they must from the middle the label would have: the fewest lines that
// fit whole, broken where the widest line is narrowest and, among those, the lines evenest. None when no such
// stack fits the room.
std::optional<std::vector<ArcLine>> fitOnArcs(const QStringList& lines, bool breakLines,
    const RadialRoom& room, double middle, const SectorDirectionInfo& sector, const QFont& font)
{
    struct Piece {
        QString text;
        bool startsWord = true;
        bool startsLine = false;
    };
    std::vector<Piece> pieces;
    for (const QString& line : lines) {
        bool first = true;
        for (const QString& word : words(line)) {
            bool startsWord = true;
            for (const QString& part : wordPieces(word)) {
                pieces.push_back({ part, startsWord, first });
                startsWord = false;
                first = false;
            }
        }
    }
    if (pieces.empty()) {
        return std::nullopt;
    }
    pieces.front().startsLine = true;
    std::vector<std::size_t> optional;
    for (std::size_t i = 1; breakLines && i < pieces.size(); ++i) {
        if (!pieces[i].startsLine) {
            optional.push_back(i);
        }
    }
    // Labels are a few words long; a longer run of pieces keeps its given lines.
    constexpr std::size_t kMaxChoices = 10;
    if (optional.size() > kMaxChoices) {
        optional.clear();
    }

    const QFontMetricsF metrics(font);
    const double halfHeight = labelHeight(font) / 2;
    const double pitch = font.pixelSize();
    const double sweep = std::abs(sector.sweepAngle);
    // The innermost line's radius for lines read the given way, as near the middle as the room
    // allows; none when they do not fit.
    const auto innermostFor = [&](const QStringList& texts, bool clockwise) -> std::optional<double> {
        const auto count = static_cast<int>(texts.size());
        const double baseline = clockwise ? (metrics.descent() - metrics.ascent()) / 2
                                          : (metrics.ascent() - metrics.descent()) / 2;
        // Bounds on the innermost line's radius: every line long enough for its text, and its
        // letters between the room's edges.
        double lowest = -1e9;
        double highest = 1e9;
        for (int i = 0; i < count; ++i) {
            const int fromInside = clockwise ? count - 1 - i : i;
            const double lift = fromInside * pitch;
            const double width = metrics.horizontalAdvance(texts[i]);
            const QRectF ink = metrics.tightBoundingRect(texts[i]);
            const double below = clockwise ? ink.bottom() - baseline : -ink.top() - baseline;
            const double above = clockwise ? baseline - ink.top() : baseline + ink.bottom();
            lowest = std::max(
                { lowest, radiusNeeded(width, halfHeight, sweep) - lift, room.inner + below - lift });
            highest = std::min(highest, room.outer - above - lift);
        }
        if (lowest > highest) {
            return std::nullopt;
        }
        return std::clamp(middle - (count - 1) * pitch / 2, lowest, highest);
    };
    const bool clockwise = sector.labelDirection == LabelDirection::clockwise;

    struct Stack {
        QStringList texts;
        std::vector<double> radii;
        double widest = 0;
        // Among breaks as wide, the one with the evenest lines.
        double spread = 0;
    };
    std::optional<Stack> best;
    int bestCount = 0;
    for (std::uint32_t mask = 0; mask < (1U << optional.size()); ++mask) {
        QStringList texts;
        for (std::size_t i = 0, next = 0; i < pieces.size(); ++i) {
            const bool broken = next < optional.size() && optional[next] == i && (mask >> next & 1U) != 0;
            if (next < optional.size() && optional[next] == i) {
                ++next;
            }
            if (pieces[i].startsLine || broken) {
                texts << pieces[i].text;
            } else {
                texts.last() += (pieces[i].startsWord ? QStringLiteral(" ") : QString()) + pieces[i].text;
            }
        }
        const auto count = static_cast<int>(texts.size());
        if (count > kMaxFittedLines || (best && count > bestCount)) {
            continue;
        }
        double widest = 0;
        double spread = 0;
        for (const QString& text : texts) {
            const double width = metrics.horizontalAdvance(text);
            widest = std::max(widest, width);
            spread += width * width;
        }
        const bool better = !best || count < bestCount || widest < best->widest
            || (widest == best->widest && spread < best->spread);
        if (!better) {
            continue;
        }
        // Sectors alike but for the way their labels read show the same lines: the lines must fit
        // read either way, so that the choice never hangs on which way this sector reads.
        const std::optional<double> innermost = innermostFor(texts, clockwise);
        if (!innermost || !innermostFor(texts, !clockwise)) {
            continue;
        }
        Stack stack { texts, {}, widest, spread };
        for (int i = 0; i < count; ++i) {
            const int fromInside = clockwise ? count - 1 - i : i;
            stack.radii.push_back(*innermost + fromInside * pitch);
        }
        best = std::move(stack);
        bestCount = count;
    }
    if (!best) {
        return std::nullopt;
    }
    std::vector<ArcLine> laidOut;
    for (qsizetype i = 0; i < best->texts.size(); ++i) {
        laidOut.push_back(layoutLine(best->texts[i], best->radii[static_cast<std::size_t>(i)],
            sector.labelAngle, sector.labelDirection, ArcPlacement::centred, font));
    }
    return laidOut;
}

// The label's lines spread over more arcs. An empty slot's hint gives up its how-to lines from
// the end, keeping what belongs there, before any of its lines is broken: so the hint goes first
// wherever the slot's name alone fits whole. What still does not fit stays on its own arcs, cut.
std::vector<ArcLine> fitted(const QString& text, const QStringList& lines, const RadialRoom& room,
    double middle, const SectorDirectionInfo& sector, const QFont& font,
    const std::function<std::vector<ArcLine>()>& cut)
{
    if (text.contains(QLatin1Char('\n'))) {
        for (qsizetype kept = lines.size(); kept >= 1; --kept) {
            if (auto spread = fitOnArcs(lines.first(kept), false, room, middle, sector, font)) {
                return *spread;
            }
        }
        if (auto spread = fitOnArcs(lines.first(1), true, room, middle, sector, font)) {
            return *spread;
        }
    } else if (auto spread = fitOnArcs(lines, true, room, middle, sector, font)) {
        return *spread;
    }
    return cut();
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

namespace {

// A line as the label's own layout puts it, before it is fitted to its arc.
struct PlannedLine {
    QString text;
    double radius = 0;
    ArcPlacement placement = ArcPlacement::outside;
};

bool planFits(const std::vector<PlannedLine>& plan, const SectorDirectionInfo& sector, const QFont& font)
{
    return std::all_of(plan.begin(), plan.end(), [&](const PlannedLine& line) {
        return fits(line.text, roomOnArc(line.radius, line.placement, sector, font), font);
    });
}

// The label's own layout for lines read the given way.
using Planner = std::function<std::vector<PlannedLine>(LabelDirection)>;

LabelDirection reversed(LabelDirection direction)
{
    return direction == LabelDirection::clockwise ? LabelDirection::counterClockwise
                                                  : LabelDirection::clockwise;
}

// Each line on its arc, what does not fit ending in an ellipsis: cut to the least room its text
// has in either reading direction's layout, so that alike sectors cut alike.
std::vector<ArcLine> cutToArcs(const std::vector<PlannedLine>& plan,
    const std::vector<PlannedLine>& reversedPlan, const SectorDirectionInfo& sector, const QFont& font)
{
    std::vector<ArcLine> lines;
    for (const PlannedLine& line : plan) {
        double room = roomOnArc(line.radius, line.placement, sector, font);
        for (const PlannedLine& other : reversedPlan) {
            if (other.text == line.text) {
                room = std::min(room, roomOnArc(other.radius, other.placement, sector, font));
            }
        }
        lines.push_back(layoutLine(elideToRoom(line.text, room, font), line.radius, sector.labelAngle,
            sector.labelDirection, line.placement, font));
    }
    return lines;
}

// The label's own layout while it fits read either way; else the same lines fitted over the
// sector's room. Sectors alike but for their reading direction so take the same way.
std::vector<ArcLine> placeLabel(const QString& text, const Planner& planner, const QStringList& lines,
    const RadialRoom& room, double base, const SectorDirectionInfo& sector, const QFont& font)
{
    const std::vector<PlannedLine> plan = planner(sector.labelDirection);
    const std::vector<PlannedLine> reversedPlan = planner(reversed(sector.labelDirection));
    const auto cut = [&] { return cutToArcs(plan, reversedPlan, sector, font); };
    if (planFits(plan, sector, font) && planFits(reversedPlan, sector, font)) {
        return cut();
    }
    // The middle of one line of letters standing outside the base arc.
    const double middle = base + labelHeight(font) / 2;
    return fitted(text, lines, room, middle, sector, font, cut);
}

// A single word too long for its arc, broken in two where the Part's two-word layout can take it.
QStringList wrappedIfLong(const QStringList& parts, const QString& text, double base,
    const SectorDirectionInfo& sector, const QFont& font)
{
    if (parts.size() != 1 || fits(text, roomOnArc(base, ArcPlacement::outside, sector, font), font)) {
        return parts;
    }
    const QStringList wrapped = wrapWord(parts.first(), font);
    return wrapped.isEmpty() ? parts : wrapped;
}

} // namespace

double labelFontSize(double responsiveSize)
{
    return std::max(responsiveSize, kMinFontSize);
}

std::vector<ArcLine> locationLabel(
    const QString& text, double r, const SectorDirectionInfo& sector, const QFont& font)
{
    const double base = kRingFactor * r;
    const QStringList parts = wrappedIfLong(labelParts(text), text, base, sector, font);
    if (parts.size() < 2) {
        return placeLabel(
            text,
            [&](LabelDirection) {
                return std::vector<PlannedLine> { { text, base, ArcPlacement::outside } };
            },
            QStringList { text }, ringRoom(r), base, sector, font);
    }
    const QString first = parts.first();
    const QString rest = parts.mid(1).join(QLatin1Char(' '));
    const double outer = base + 0.5 * font.pixelSize();
    const double inner = base - kInnerGap;
    const Planner planner = [&](LabelDirection direction) -> std::vector<PlannedLine> {
        if (direction == LabelDirection::clockwise) {
            return { { first, outer, ArcPlacement::outside }, { rest, inner, ArcPlacement::outside } };
        }
        return { { rest, outer, ArcPlacement::outside }, { first, inner, ArcPlacement::outside } };
    };
    // A hint keeps its own lines; a name is its first word and the rest.
    const QStringList lines
        = text.contains(QLatin1Char('\n')) ? labelParts(text) : QStringList { first, rest };
    return placeLabel(text, planner, lines, ringRoom(r), base, sector, font);
}

std::vector<ArcLine> soundLabel(
    const QString& text, double r, bool isCenter, const SectorDirectionInfo& sector, const QFont& font)
{
    const double base = (isCenter ? kCenterFactor : kRingFactor) * r;
    const QStringList parts = wrappedIfLong(labelParts(text), text, base, sector, font);
    const Planner planner = [&](LabelDirection direction) -> std::vector<PlannedLine> {
        if (parts.size() < 2) {
            return { { text, base, ArcPlacement::outside } };
        }
        std::vector<PlannedLine> plan;
        const auto n = static_cast<int>(parts.size());
        const double offset = n == 3 ? -3 : 3;
        for (int i = 0; i < std::min(n, 3); ++i) {
            const int k = direction == LabelDirection::clockwise ? n - 1 - i : i;
            plan.push_back({ parts[i], base + k * font.pixelSize() + offset, ArcPlacement::centred });
        }
        return plan;
    };
    // Words after the third are not shown, also when the rest is spread over more arcs.
    const QStringList lines = labelParts(text).mid(0, 3);
    return placeLabel(text, planner, lines, isCenter ? centreRoom(r) : ringRoom(r), base, sector, font);
}

std::vector<ArcLine> situationLabel(
    const QString& text, double r, const SectorDirectionInfo& sector, const QFont& font)
{
    const double radius = kCenterFactor * r;
    return placeLabel(
        text,
        [&](LabelDirection) {
            return std::vector<PlannedLine> { { text, radius, ArcPlacement::outside } };
        },
        QStringList { text }, centreRoom(r), radius, sector, font);
}

} // namespace ArcText

} // namespace sonorell
