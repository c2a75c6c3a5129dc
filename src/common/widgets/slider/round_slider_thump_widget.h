#pragma once

#include "common/widgets/slider/round_slider_thump_shape.h"

#include <QWidget>

namespace sonorell {

// The slider thumb as a control of its own. It takes the thumb's 20 x 20 in layout, whatever it
// is offered; its shadows reach beyond that and a widget cannot paint outside itself, so the
// widget is larger than that box by the shadow reach on each side and draws the thumb centred.
class RoundSliderThumpWidget : public QWidget {
    Q_OBJECT

public:
    RoundSliderThumpWidget(
        RoundSliderThumpShape shape, QColor thumbColor = Qt::white, QWidget* parent = nullptr);

    const RoundSliderThumpShape& shape() const { return m_shape; }
    QColor thumbColor() const { return m_thumbColor; }
    void setThumbColor(const QColor& color);

    // The shadow reach beyond the thumb's box on each side.
    int padding() const;
    // The thumb's box in widget coordinates.
    QRect boxRect() const { return contentsRect(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RoundSliderThumpShape m_shape;
    QColor m_thumbColor;
};

} // namespace sonorell
