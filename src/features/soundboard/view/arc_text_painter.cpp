/*
 * Draws glyphs that already carry their position and rotation, and compares two painters to decide
 * on a repaint.
 */
#include "features/soundboard/view/arc_text_painter.h"

#include <QPainter>

#include <numbers>

namespace sonorell {

ArcTextPainter::ArcTextPainter(std::vector<ArcLine> lines, QFont font, QColor color)
    : m_lines(std::move(lines))
    , m_font(std::move(font))
    , m_color(std::move(color))
{
}

void ArcTextPainter::paint(QPainter& canvas, QSizeF size) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.setFont(m_font);
    canvas.setPen(m_color);
    const QPointF centre(size.width() / 2, size.height() / 2);
    for (const ArcLine& line : m_lines) {
        for (const ArcGlyph& glyph : line.glyphs) {
            // Each glyph gets its own saved state, or its shift and turn would add to those of the
            // next.
            canvas.save();
            canvas.translate(centre + glyph.position);
            // The glyph's rotation is in radians, while QPainter turns by degrees.
            canvas.rotate(glyph.rotation * 180 / std::numbers::pi);
            // The origin is now the middle of the glyph's baseline, so an advance of 12 starts the
            // text at -6.
            canvas.drawText(QPointF(-glyph.advance / 2, 0), glyph.text);
            canvas.restore();
        }
    }
    canvas.restore();
}

bool ArcTextPainter::shouldRepaint(const CustomPainter& old) const
{
    // A painter of another type gives null here and forces a repaint.
    const auto* previous = dynamic_cast<const ArcTextPainter*>(&old);
    if (previous == nullptr || previous->m_color != m_color || previous->m_font != m_font
        || previous->m_lines.size() != m_lines.size()) {
        return true;
    }
    // The line counts are equal by now, so one index serves both lists.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (previous->m_lines[i].text != m_lines[i].text
            || previous->m_lines[i].radius != m_lines[i].radius) {
            return true;
        }
    }
    return false;
}

} // namespace sonorell
