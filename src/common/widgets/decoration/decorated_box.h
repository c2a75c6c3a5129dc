#pragma once

#include "common/widgets/decoration/box_decoration.h"
#include "common/widgets/decoration/inset_box_decoration_painter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace sonorell {

// Paints a decoration behind its child. Outer shadows reach beyond the box, and a widget cannot
// paint outside itself, so the widget is larger than the box by the decoration's padding on each
// side and the child fills the box.
class DecoratedBox : public QWidget {
    Q_OBJECT

public:
    explicit DecoratedBox(BoxDecoration decoration, QWidget* child = nullptr, QWidget* parent = nullptr);

    const BoxDecoration& decoration() const { return m_decoration; }
    // A different decoration gets a new painter; an equal one keeps the painter and its image.
    void setDecoration(BoxDecoration decoration);
    QWidget* child() const { return m_child; }
    // The box the decoration is painted for, in widget coordinates.
    QRect boxRect() const;
    const InsetBoxDecorationPainter& painter() const { return *m_painter; }
    // The job rendering ahead what the next paint would render itself; none when it only draws.
    std::optional<PaintAheadJob> paintAheadJob() const { return m_painter->aheadJob(boxRect().size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();

    BoxDecoration m_decoration;
    std::unique_ptr<InsetBoxDecorationPainter> m_painter;
    QPointer<QWidget> m_child;
};

} // namespace sonorell
