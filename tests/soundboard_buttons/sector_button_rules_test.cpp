// The wheel buttons' pure rules: which sector a button index takes, the painter and colours a
// look chooses, and the arcs a label is laid out on.
#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/extensions/color_extension.h"
#include "features/soundboard/view/arc_text_layout.h"
#include "features/soundboard/view/sector_button_style.h"
#include "features/soundboard/view/sector_direction_info_mapper.h"
#include "support/palette_reset.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace sonorell::tests {
namespace {

using D = WheelSectorDirection;

// A sector is checked by its address, so directionFor has to hand back the shared constant itself;
// an equal copy would fail. The position in each table is the button index.
TEST(SectorDirectionInfoMapperTest, TablesAndIndexesOutside)
{
    const LocalButtonMapper locations;
    const SoundButtonMapper sounds;
    const SituationButtonMapper situations;
    // The location ring starts at north and runs clockwise, outer and inner sectors taking turns,
    // so index 1 is innerNorthEast and index 4 outerSouth.
    const std::vector<const SectorDirectionInfo*> localTable { &D::outerNorth, &D::innerNorthEast,
        &D::outerEast, &D::innerSouthEast, &D::outerSouth, &D::innerSouthWest, &D::outerWest,
        &D::innerNorthWest };
    // The four centre quarters come first and the eight ring sectors follow in the same order as
    // for locations. A sound's ring position is therefore its button index less 4: button 11 is
    // ring position 7, innerNorthWest.
    const std::vector<const SectorDirectionInfo*> soundTable { &D::centerSoundNorth, &D::centerSoundEast,
        &D::centerSoundSouth, &D::centerSoundWest, &D::outerNorth, &D::innerNorthEast, &D::outerEast,
        &D::innerSouthEast, &D::outerSouth, &D::innerSouthWest, &D::outerWest, &D::innerNorthWest };
    // Situations run north, west, south, against the clockwise order of the other two tables.
    // Sorting them the same way round would swap buttons 1 and 2.
    const std::vector<const SectorDirectionInfo*> situationTable { &D::centerNorth, &D::centerWest,
        &D::centerSouth };
    // A failed ASSERT_EQ leaves only this lambda. It keeps the loop from reading past a table that
    // is shorter than the mapper's count, while the remaining mappers still get their turn.
    const auto check = [](const ISectorDirectionInfoMapper& mapper, const auto& table) {
        ASSERT_EQ(mapper.count(), static_cast<int>(table.size()));
        for (int i = 0; i < mapper.count(); ++i) {
            EXPECT_EQ(&mapper.directionFor(i), table[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_THROW(mapper.directionFor(-1), RangeError);
        // The count itself is the first index past the end: 8 for locations, 12 for sounds and 3
        // for situations.
        EXPECT_THROW(mapper.directionFor(mapper.count()), RangeError);
    };
    check(locations, localTable);
    check(sounds, soundTable);
    check(situations, situationTable);
    // The check above already demands that index 3 throws; this second call catches the error to
    // compare its text. The upper bound in the message is the last valid index, 2, and not the
    // count of 3.
    try {
        situations.directionFor(3);
    } catch (const RangeError& error) {
        EXPECT_EQ(error.toString(),
            QStringLiteral(
                "RangeError: SituationButtonMapper: no sector for button index 3 (valid: 0 to 2)"));
    }
}

class SectorStyleTest : public ::testing::Test {
protected:
    // Palettes are shared by the whole process. Resetting them in the destructor also covers a
    // test that ended early on a failed assertion, so the next one starts from known colours.
    ~SectorStyleTest() override { resetPalettes(); }
};

// The rows also fix which input wins. An indecisive location looks the same whether playing or
// stopped and whatever the last flag says, as the first two rows show. S::undefined is drawn flat
// like S::stopped, and S::starting rings a location or situation in light1 where S::playing uses
// an accent colour.
TEST_F(SectorStyleTest, PainterAndColoursForEveryLook)
{
    using enum SectorButtonKind;
    using enum SectorPainterKind;
    using S = KesaPlaybackState;
    // The two legacy greys are written out because MainColors holds the standard palette here, so
    // they can't be read from it.
    const QColor legacyInner = QColor::fromRgba(0xFF1E1E21);
    const QColor legacyOuter = QColor::fromRgba(0xFF36353C);
    const QColor white5 = withOpacity(Qt::white, 0.5);
    const QColor white7 = withOpacity(Qt::white, 0.7);
    // The three dark tones differ by very little, dark20 and dark18 only in blue (20 against 18).
    // Comparing exact colours still tells a row with the wrong one apart.
    const QColor dark20 = withOpacity(QColor(18, 18, 20), 0.9);
    const QColor dark9 = withOpacity(QColor(9, 9, 9), 0.9);
    const QColor dark18 = withOpacity(QColor(18, 18, 18), 0.9);
    const QColor none = Qt::transparent;
    const QColor playing = MainColors::playingColorOutsideWheel();
    const QGradientStops ring = { { 0.55, MainColors::middle1 }, { 0.8, MainColors::circleButton } };
    // Only the outer stop at 0.8 differs from the standard ring; the inner stop at 0.55 stays
    // middle1 under both looks.
    const QGradientStops legacyRing = { { 0.55, MainColors::middle1 }, { 0.8, legacyInner } };
    const QGradientStops background
        = { { 0.1, MainColors::soundboardBackground2 }, { 0.5, MainColors::soundboardBackground1 } };
    // Both members are filled by position, so a new field in the middle of SectorLook or
    // SectorStyle would shift the values in the rows below. Trailing values left out of a look
    // take their defaults: { location, S::stopped } is neither selected nor indecisive.
    struct Case {
        SectorLook look;
        SectorStyle style;
    };
    // Colours are read from the standard palette throughout, so "legacy" only shows in what the
    // look itself switches.
    const std::vector<Case> cases {
        // Locations.
        { { location, S::playing, false, true },
            { border, MainColors::middle1, legacyInner, AccentColors::color1, {}, none, none, true } },
        { { location, S::stopped, true, true, false, true },
            { border, MainColors::middle1, legacyInner, AccentColors::color1, {}, none, none, true } },
        { { location, S::stopped, true },
            { pressed, MainColors::middle1, MainColors::middle2, {}, {}, white5, dark20, true } },
        { { location, S::stopped, true, false, false, true },
            { pressed, MainColors::middle1, legacyInner, {}, {}, white5, dark20, true } },
        { { location, S::stopped }, { flat, MainColors::middle1, {}, {}, ring, none, none, false } },
        { { location, S::undefined, false, false, false, true },
            { flat, MainColors::middle1, {}, {}, legacyRing, none, none, false } },
        { { location, S::starting },
            { border, MainColors::middle2, MainColors::middle1, MainColors::light1, {}, white5, dark20,
                true } },
        { { location, S::playing, true },
            { border, MainColors::middle2, playing, AccentColors::color1, {}, white5, dark20, true } },
        { { location, S::stopping, true, false, false, true },
            { border, MainColors::middle1, legacyInner, AccentColors::color1, {}, white5, dark20, true } },
        { { location, S::playing, false, false, false, true },
            { border, MainColors::middle1, MainColors::middle1, AccentColors::color1, {}, white5, dark20,
                false } },
        // Situations.
        { { situation, S::stopped }, { flat, MainColors::middle2, {}, {}, background, none, none, false } },
        { { situation, S::stopped, false, false, false, true },
            { flat, legacyOuter, {}, {}, background, none, none, false } },
        { { situation, S::stopped, true },
            { pressed, MainColors::middle2, MainColors::middle1, {}, {}, white5, dark9, true } },
        { { situation, S::stopped, true, false, false, true },
            { pressed, legacyOuter, legacyInner, {}, {}, white5, dark20, true } },
        { { situation, S::starting, true },
            { border, MainColors::middle2, MainColors::middle1, MainColors::light1, {}, white5, dark9,
                true } },
        { { situation, S::playing },
            { border, MainColors::middle2, MainColors::middle2, AccentColors::color2, {}, white5, dark9,
                true } },
        { { situation, S::playing, false, false, false, true },
            { border, legacyOuter, legacyOuter, AccentColors::color2, {}, white5, dark20, false } },
        // Sounds: selection and indecision play no part.
        { { sound, S::stopped, false, false, true },
            { flat, MainColors::middle2, {}, {}, background, none, none, false } },
        { { sound, S::stopped, true, true }, { flat, MainColors::middle1, {}, {}, ring, none, none, false } },
        { { sound, S::stopped, false, false, false, true },
            { flat, legacyOuter, {}, {}, legacyRing, none, none, false } },
        { { sound, S::playing, false, false, true },
            { pressed, MainColors::middle2, MainColors::middle1, {}, {}, white7, dark18, true } },
        { { sound, S::starting }, { pressed, MainColors::middle1, playing, {}, {}, white7, dark18, true } },
        { { sound, S::stopping, false, false, true, true },
            { pressed, legacyOuter, MainColors::circleButton, {}, {}, white7, dark20, true } },
    };
    // The rows have no names, so a failure reports the index: 0 to 9 are locations, 10 to 16
    // situations and 17 to 22 sounds.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The whole style is compared at once, so a row also fails when a value it expects to be
        // empty or transparent is set.
        EXPECT_EQ(sectorStyle(cases[i].look), cases[i].style) << "case " << i;
    }
}

TEST_F(SectorStyleTest, LabelColours)
{
    using enum SectorButtonKind;
    using S = KesaPlaybackState;
    // A location at rest takes the dimmer light1. Being selected, or playing as part of an
    // indecisive pair, raises its label to ultraLight.
    EXPECT_EQ(sectorLabelColor({ location, S::stopped }), MainColors::light1);
    EXPECT_EQ(sectorLabelColor({ location, S::stopped, true }), MainColors::ultraLight);
    EXPECT_EQ(sectorLabelColor({ location, S::playing, false, true }), MainColors::ultraLight);
    // For a situation, playback alone doesn't brighten the label; the selection does, even while
    // stopped.
    EXPECT_EQ(sectorLabelColor({ situation, S::playing }), MainColors::light1);
    EXPECT_EQ(sectorLabelColor({ situation, S::stopped, true }), MainColors::ultraLight);
    // Sounds work the other way round: selection leaves the label dim, and playback brightens it
    // from S::starting on.
    EXPECT_EQ(sectorLabelColor({ sound, S::stopped, true }), MainColors::light1);
    EXPECT_EQ(sectorLabelColor({ sound, S::starting }), MainColors::ultraLight);
}

// The layout's own order is kept, since the order is part of what the tests check. locationLabel
// lists its lines from the outer arc inwards, while soundLabel lists them in word order and lets
// the radii rise or fall.
QStringList texts(const std::vector<ArcLine>& lines)
{
    QStringList result;
    for (const ArcLine& line : lines) {
        result << line.text;
    }
    return result;
}

// The callers compare these doubles with plain equality. Expected radii therefore need to be
// calculated in a way that rounds exactly like the layout; a rearranged formula could differ in
// the last bit.
std::vector<double> radii(const std::vector<ArcLine>& lines)
{
    std::vector<double> result;
    for (const ArcLine& line : lines) {
        result.push_back(line.radius);
    }
    return result;
}

TEST(ArcTextLayoutTest, LocationLabels)
{
    const double r = 200;
    const QFont font = ArcText::labelFont(12);
    // The size is read back from the font, so the expected line distances follow whatever size
    // labelFont settles on for 12.
    const double fs = font.pixelSize();
    // With r = 200 this is 145, the radius of a location label that needs just one line.
    const double base = 0.725 * r;

    const auto one = ArcText::locationLabel(QStringLiteral("Harbour"), r, D::outerEast, font);
    EXPECT_EQ(texts(one), QStringList { QStringLiteral("Harbour") });
    EXPECT_EQ(radii(one), std::vector<double> { base });
    EXPECT_EQ(one[0].placement, ArcPlacement::outside);
    // The text shown while no situation is held.
    const auto unknown = ArcText::locationLabel(QStringLiteral("??"), r, D::innerSouthWest, font);
    EXPECT_EQ(texts(unknown), QStringList { QStringLiteral("??") });
    EXPECT_EQ(radii(unknown), std::vector<double> { base });
    // Punctuation is laid out like letters, one glyph for each question mark.
    EXPECT_EQ(unknown[0].glyphs.size(), 2u);

    // The double space and the tab both count as a single word break. The first word gets a line
    // of its own, and the remaining words are joined by one space on the second.
    const auto north = ArcText::locationLabel(QStringLiteral("Old  Mill\tRoad"), r, D::outerNorth, font);
    EXPECT_EQ(texts(north), (QStringList { QStringLiteral("Old"), QStringLiteral("Mill Road") }));
    // The outer line moves out by half the font size and the inner one goes in by a fixed 7, here
    // from 145 to 138, whatever the font.
    EXPECT_EQ(radii(north), (std::vector<double> { base + 0.5 * fs, base - 7 }));
    const auto south = ArcText::locationLabel(QStringLiteral("Old Mill Road"), r, D::outerSouth, font);
    // In the lower half the inner arc is the upper one on screen, so the first word moves to the
    // inner line and comes second in the list.
    EXPECT_EQ(texts(south), (QStringList { QStringLiteral("Mill Road"), QStringLiteral("Old") }));
    EXPECT_EQ(radii(south), (std::vector<double> { base + 0.5 * fs, base - 7 }));

    // "Old" stands above "Mill Road" on screen either way.
    const auto heightOf = [](const ArcLine& line) { return line.glyphs.front().position.y(); };
    // Screen y grows downwards, so the smaller value is the higher line. The indexes swap between
    // the two checks because the south label lists its outer line first, which holds the later
    // words.
    EXPECT_LT(heightOf(north[0]), heightOf(north[1]));
    EXPECT_LT(heightOf(south[1]), heightOf(south[0]));
}

TEST(ArcTextLayoutTest, GlyphsAreCentredOnTheLabelAngleAndReadLeftToRight)
{
    const QFont font = ArcText::labelFont(14);
    for (const SectorDirectionInfo* sector : { &D::outerNorth, &D::outerSouth, &D::innerSouthWest }) {
        const ArcLine line = ArcText::layoutLine(QStringLiteral("Tavern"), 100, sector->labelAngle,
            sector->labelDirection, ArcPlacement::outside, font);
        // The checks below read the first, the last and the third glyph, so the test has to stop
        // here if the count is wrong.
        ASSERT_EQ(line.glyphs.size(), 6u);
        // The text's two ends lie symmetric about the label angle.
        const double sign = sector->labelDirection == LabelDirection::clockwise ? 1 : -1;
        const ArcGlyph& first = line.glyphs.front();
        const ArcGlyph& last = line.glyphs.back();
        // A glyph's angle marks its middle, and its advance is a length along the arc. Half the
        // advance over the radius of 100 gives radians: an advance of 12 reaches 0.06 to either
        // side.
        const double start = first.angle - sign * first.advance / 2 / 100;
        const double end = last.angle + sign * last.advance / 2 / 100;
        // The ends are compared instead of the middles of the outer letters, because "T" and "r"
        // may differ in width and would pull the centre to one side.
        EXPECT_NEAR((start + end) / 2, sector->labelAngle, 1e-9);
        // The whole word is measured in one go, so any kerning between neighbours is part of the
        // width. Advances measured letter by letter could miss it, and the sum below would then be
        // off.
        const double width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Tavern"));
        // The advances add up to the text's width.
        double sum = 0;
        for (const ArcGlyph& glyph : line.glyphs) {
            sum += glyph.advance;
        }
        EXPECT_NEAR(sum, width, 1e-6);
        // Letters run from left to right on screen, also in the lower half.
        EXPECT_LT(line.glyphs.front().position.x(), line.glyphs.back().position.x()) << sector->labelAngle;
        // Outside the arc: the baseline lies beyond the radius.
        EXPECT_GT(std::hypot(line.glyphs[2].position.x(), line.glyphs[2].position.y()), 100);
    }
    // One glyph per grapheme cluster: "é" written as e and a combining accent stays one glyph.
    const ArcLine accented = ArcText::layoutLine(
        QStringLiteral("Cafe\u0301"), 100, 0, LabelDirection::clockwise, ArcPlacement::outside, font);
    // The string holds five code units but four visible characters. Splitting by code unit would
    // give the accent a place of its own on the arc.
    ASSERT_EQ(accented.glyphs.size(), 4u);
    EXPECT_EQ(accented.glyphs.back().text, QStringLiteral("e\u0301"));
}

// Expected radii are given in word order. In the upper half the first word lies on the largest
// radius, in the lower half on the smallest, so that it reads on top in both.
TEST(ArcTextLayoutTest, SoundLabelsOfOneToFiveWords)
{
    const double r = 120;
    const QFont font = ArcText::labelFont(10);
    const double fs = font.pixelSize();
    // With r = 120 a ring label starts from 87 and a centre label from 70; the offsets in the rows
    // are added to these.
    const double ring = 0.725 * r;
    const double centre = 7.0 / 12.0 * r;
    struct Case {
        QString name;
        // The sectors are the shared constants, which outlive the cases, so a reference is enough
        // and nothing is copied.
        const SectorDirectionInfo& sector;
        bool center;
        QStringList words;
        std::vector<double> radii;
    };
    // Two words sit at offsets 3 and fs + 3, three words at -3, fs - 3 and 2 * fs - 3. Five words
    // would start at 4 * fs + 3; as only three are shown, they keep the outer places and the room
    // at fs + 3 and 3 stays empty.
    const std::vector<Case> cases {
        { QStringLiteral("Thunder"), D::outerEast, false, { QStringLiteral("Thunder") }, { ring } },
        { QStringLiteral("Door Creak"), D::outerNorth, false,
            { QStringLiteral("Door"), QStringLiteral("Creak") }, { ring + fs + 3, ring + 3 } },
        { QStringLiteral("Door Creak"), D::centerSoundSouth, true,
            { QStringLiteral("Door"), QStringLiteral("Creak") }, { centre + 3, centre + fs + 3 } },
        { QStringLiteral("Big Wolf Howl"), D::outerNorth, false,
            { QStringLiteral("Big"), QStringLiteral("Wolf"), QStringLiteral("Howl") },
            { ring + 2 * fs - 3, ring + fs - 3, ring - 3 } },
        { QStringLiteral("Big Wolf Howl"), D::outerSouth, false,
            { QStringLiteral("Big"), QStringLiteral("Wolf"), QStringLiteral("Howl") },
            { ring - 3, ring + fs - 3, ring + 2 * fs - 3 } },
        // Only three words show, spaced as for five.
        { QStringLiteral("A B C D E"), D::centerSoundNorth, true,
            { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") },
            { centre + 4 * fs + 3, centre + 3 * fs + 3, centre + 2 * fs + 3 } },
    };
    for (const Case& c : cases) {
        const auto lines = ArcText::soundLabel(c.name, r, c.center, c.sector, font);
        EXPECT_EQ(texts(lines), c.words) << c.name.toStdString();
        EXPECT_EQ(radii(lines), c.radii) << c.name.toStdString();
        // A single word stands outside its arc, while two or more are centred on theirs. The
        // choice goes by the number of words shown, and all lines of one label share it.
        const ArcPlacement expected = c.words.size() > 1 ? ArcPlacement::centred : ArcPlacement::outside;
        for (const ArcLine& line : lines) {
            EXPECT_EQ(line.placement, expected) << c.name.toStdString();
        }
    }
}

// The table fixes how given labels break; the loops after it check the geometry for labels of
// different lengths. A label is first split over two lines where it can be, and a line that is
// still too long is cut with an ellipsis.
TEST(ArcTextLayoutTest, EveryLineStaysInsideItsSectorWrappingThenEliding)
{
    const QFont font = ArcText::labelFont(16);
    const QString ellipsis(QChar(0x2026));
    // An expected line of "*" stands for any text that ends in the ellipsis, because where the cut
    // falls depends on the widths of the font in use.
    struct Case {
        const char* name;
        // Deferring the layout lets it run inside the loop, under the trace that names the case.
        // The lambdas refer to r and font, which therefore have to outlive the table.
        std::function<std::vector<ArcLine>()> layout;
        QStringList lines;
    };
    const double r = 150;
    const std::vector<Case> cases {
        { "a word that fits stays whole",
            [&] { return ArcText::locationLabel(QStringLiteral("Inn"), r, D::outerEast, font); }, { "Inn" } },
        { "a long word wraps after its hyphen",
            [&] { return ArcText::locationLabel(QStringLiteral("LOC-FOREST"), r, D::outerEast, font); },
            { "LOC-", "FOREST" } },
        { "first word still reads above the rest when wrapped below",
            [&] { return ArcText::locationLabel(QStringLiteral("LOC-FOREST"), r, D::outerSouth, font); },
            { "FOREST", "LOC-" } },
        { "a word without a break is cut",
            [&] { return ArcText::locationLabel(QStringLiteral("Thunderstormwind"), r, D::outerEast, font); },
            { "*" } },
        { "two words keep their lines, the long one cut",
            [&] {
                // The long word is shortened on its own line and doesn't disturb "Old", which
                // stays whole.
                return ArcText::locationLabel(
                    QStringLiteral("Old Mountainwatchtower"), r, D::outerNorth, font);
            },
            { "Old", "*" } },
        { "a ring sound wraps onto two centred lines",
            [&] {
                // The hyphen makes two lines out of a name without spaces, just as it does for a
                // location.
                return ArcText::soundLabel(QStringLiteral("SND-THUNDER"), r, false, D::innerNorthEast, font);
            },
            { "SND-", "THUNDER" } },
        { "a situation is cut on its one arc",
            [&] {
                // A situation has a single arc, so there is no second line to wrap onto and the
                // word is cut straight away.
                return ArcText::situationLabel(QStringLiteral("Exhilaratingly"), 60, D::centerWest, font);
            },
            { "*" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ArcLine> lines = c.layout();
        // Expected lines are looked up by the index of the laid-out line, so unequal counts have
        // to end the test before the loop.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const ArcLine& line = lines[i];
            if (c.lines[static_cast<int>(i)] == QStringLiteral("*")) {
                EXPECT_TRUE(line.text.endsWith(ellipsis)) << line.text.toStdString();
            } else {
                EXPECT_EQ(line.text, c.lines[static_cast<int>(i)]);
            }
        }
    }
    // Whatever the text, each line's letters span no more of the circle than the sector: the
    // line's length over its radius.
    for (const QString& text : { QStringLiteral("LOC-FOREST"), QStringLiteral("Thunderstormwind"),
             QStringLiteral("Old Mountainwatchtower"), QStringLiteral("Abandoned Lighthouse Keeper") }) {
        for (const SectorDirectionInfo* sector : { &D::outerNorth, &D::innerSouthWest, &D::outerWest }) {
            for (const ArcLine& line : ArcText::locationLabel(text, r, *sector, font)) {
                double length = 0;
                for (const ArcGlyph& glyph : line.glyphs) {
                    length += glyph.advance;
                }
                // Dividing a length by its radius gives radians, the unit of sweepAngle: letters
                // 80 long on a radius of 100 span 0.8. The same text takes up more angle on the
                // inner line, so every line is measured against its own radius.
                EXPECT_LE(length / line.radius, sector->sweepAngle) << text.toStdString();
            }
        }
        // Centred letters reach further round at their inner edge, where their corners stand: those
        // stay inside the sector too.
        const SectorDirectionInfo& centre = D::centerSoundEast;
        for (const ArcLine& line : ArcText::soundLabel(text, r, true, centre, font)) {
            // A centred letter straddles its arc by half the font height. With a radius of 70 and
            // a height of 20 the inner edge lies at 60, where an advance of 12 reaches 0.1 to each
            // side instead of about 0.086.
            const double inner = line.placement == ArcPlacement::outside
                ? line.radius
                : line.radius - QFontMetricsF(font).height() / 2;
            for (const ArcGlyph& glyph : line.glyphs) {
                const double reach = glyph.advance / 2 / inner;
                // Both limits are tested for every glyph, so it doesn't matter which way the text
                // runs or which letter ends up nearest to an edge. Measuring from the label angle
                // also catches a line that is short enough but off centre.
                EXPECT_GE(glyph.angle - reach, centre.labelAngle - centre.sweepAngle / 2)
                    << text.toStdString();
                EXPECT_LE(glyph.angle + reach, centre.labelAngle + centre.sweepAngle / 2)
                    << text.toStdString();
            }
        }
    }
}

} // namespace
} // namespace sonorell::tests
