#pragma once

#include "common/widgets/decoration/box_decoration.h"

#include <QWidget>

#include <memory>

namespace sonorell {

class InsetBoxDecorationPainter;

// A round groove engraved into the surface with a dot in it, lit when active: the largest square
// the space inside the margin allows, centred there.
class GrooveDot : public QWidget {
    Q_OBJECT

public:
    explicit GrooveDot(bool isActive = false, double margin = 0, QWidget* parent = nullptr);
    ~GrooveDot() override;

    bool isActive() const { return m_isActive; }
    void setActive(bool isActive);
    double margin() const { return m_margin; }

    // The groove's shadows, chosen by the palette flag as it was when the dot was made.
    const BoxDecoration& grooveDecoration() const { return m_grooveDecoration; }
    QRectF grooveRect() const;
    // Half the groove's side, centred in it.
    QRectF dotRect() const;
    QColor dotColor() const;

    // The groove's look for the palette: six shadows of the palette's dark and light, on no
    // background.
    static BoxDecoration makeGrooveDecoration(bool useOldColorPalette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isActive;
    double m_margin;
    BoxDecoration m_grooveDecoration;
    std::unique_ptr<InsetBoxDecorationPainter> m_groovePainter;
};

} // namespace sonorell
