#pragma once

#include "common/widgets/painting/custom_painter.h"
#include "features/soundboard/view/arc_text_layout.h"

#include <QColor>
#include <QFont>

#include <vector>

namespace sonorell {

// Draws laid-out arc lines glyph by glyph around the middle of the size.
class ArcTextPainter : public CustomPainter {
public:
    ArcTextPainter(std::vector<ArcLine> lines, QFont font, QColor color);

    void paint(QPainter& canvas, QSizeF size) const override;
    bool shouldRepaint(const CustomPainter& old) const override;

    const std::vector<ArcLine>& lines() const { return m_lines; }
    const QColor& color() const { return m_color; }

private:
    std::vector<ArcLine> m_lines;
    QFont m_font;
    QColor m_color;
};

} // namespace sonorell
