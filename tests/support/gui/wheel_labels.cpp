/*
 * Checks the labels of a laid-out wheel by working out from glyph positions and font metrics where
 * their ink lies. Each sector button is first measured on its own for letter height, radial
 * limits, angular length and wording. Its lines are then compared with those of the first sector
 * of the same kind and text.
 */
#include "support/gui/wheel_labels.h"

#include "common/widgets/wheel/wheel_center.h"
#include "features/soundboard/view/arc_text_layout.h"
#include "features/soundboard/view/sector_button.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"

#include <QFontMetricsF>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace sonorell::tests {

void expectWheelLabelsWholeAndAlike(const SoundboardControlWheelView& wheel, const std::string& where)
{
    const QString ellipsis(QChar(0x2026));
    // Whitespace goes, so that texts compare equal wherever the layout broke them into lines.
    const auto joined = [](const QStringList& parts) {
        return parts.join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
    };
    const double side = std::min(wheel.width(), wheel.height());
    const QList<SectorButton*> buttons = wheel.findChildren<SectorButton*>();
    // Too few buttons would leave the loop with little to check. A fatal failure ends only this
    // function; the caller goes on.
    ASSERT_GE(buttons.size(), 11) << where;
    // The lines in reading order of each text, per kind of sector, as the first sector showed them.
    QMap<std::pair<bool, QString>, std::pair<QString, std::string>> seen;
    for (const SectorButton* button : buttons) {
        const std::string at
            = where + " " + button->objectName().toStdString() + ": " + button->labelText().toStdString();
        const QFontMetricsF metrics(ArcText::labelFont(button->fontSize()));
        EXPECT_GE(metrics.capHeight(), 6.9) << at;
        const SectorDirectionInfo& sector = button->sector();
        // Angles are in radians, as the length check below divides arc length by radius. Sectors
        // narrower than 1 lie between the disc and the button's edge, the others between the
        // centre's button and the disc.
        const bool ring = sector.sweepAngle < 1;
        const double disc = side * SoundboardControlWheelView::kInnerShadowFraction / 2;
        const double inner = ring ? disc : WheelCenter::kRadius;
        const double outer = ring ? button->width() / 2.0 : disc;
        const bool clockwise = sector.labelDirection == LabelDirection::clockwise;
        // In reading order: a clockwise label reads from its outer arc inwards.
        std::vector<ArcLine> laidOut = button->labelLines();
        std::stable_sort(laidOut.begin(), laidOut.end(), [clockwise](const ArcLine& a, const ArcLine& b) {
            return clockwise ? a.radius > b.radius : a.radius < b.radius;
        });
        QStringList lines;
        for (const ArcLine& line : laidOut) {
            lines << line.text;
            EXPECT_FALSE(line.text.contains(ellipsis)) << at << " cut: " << line.text.toStdString();
            // The letters' ink, tops outwards on a clockwise line and inwards otherwise.
            const QRectF ink = metrics.tightBoundingRect(line.text);
            double length = 0;
            for (const ArcGlyph& glyph : line.glyphs) {
                length += glyph.advance;
                const double radius = std::hypot(glyph.position.x(), glyph.position.y());
                // The ink rectangle is relative to the baseline, with a negative top. At radius
                // 100 with top -8 and bottom 2, a clockwise letter covers radii 98 to 108 and any
                // other 92 to 102.
                EXPECT_GE(clockwise ? radius - ink.bottom() : radius + ink.top(), inner) << at;
                EXPECT_LE(clockwise ? radius - ink.top() : radius + ink.bottom(), outer) << at;
            }
            // Advances of 120 in all on a radius of 200 span 0.6 radians.
            EXPECT_LE(length / line.radius, sector.sweepAngle) << at;
        }
        const QString text = button->labelText();
        if (text.contains(QLatin1Char('\n'))) {
            const QStringList hint = text.split(QLatin1Char('\n'));
            // The lines shown must begin the hint and cover at least its first line, so only the
            // tail may be missing.
            EXPECT_TRUE(joined(hint).startsWith(joined(lines))) << at;
            EXPECT_TRUE(joined(lines).startsWith(joined(hint.mid(0, 1)))) << at;
            // The how-to line goes before what belongs there is broken.
            if (joined(lines) != joined(hint.mid(0, 1))) {
                EXPECT_EQ(lines.value(0), hint.first()) << at;
            }
        } else {
            const bool sound = button->look().kind == SectorButtonKind::sound;
            // A length of -1 makes mid() take all the words.
            EXPECT_EQ(joined(lines), joined(ArcText::words(text).mid(0, sound ? 3 : -1))) << at;
        }
        // Alike sectors, whichever way they read, show the text in the same lines.
        const std::string shown = lines.join(QStringLiteral(" / ")).toStdString();
        const std::pair key { ring, text };
        const auto first = seen.constFind(key);
        if (first == seen.constEnd()) {
            seen.insert(key, { button->objectName(), shown });
        } else {
            EXPECT_EQ(shown, first->second) << at << ", as " << first->first.toStdString() << " shows it";
        }
    }
}

} // namespace sonorell::tests
