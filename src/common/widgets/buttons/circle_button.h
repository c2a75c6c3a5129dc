#pragma once

#include "common/widgets/buttons/button_base.h"

#include <optional>

namespace sonorell {

// A round icon button of diameter `size`, centred in a square tap area.
class CircleButton : public ButtonBase {
    Q_OBJECT

public:
    CircleButton(const QString& key, QWidget* child, std::function<void()> onPressed, double size,
        double tapAreaSize = 48, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

protected:
    BoxDecoration bodyDecoration() const override;
    QSizeF naturalBodySize() const override { return { m_size, m_size }; }
    QMarginsF padding() const override { return { 5, 5, 5, 5 }; }
    QMarginsF margin() const override;
    QRectF tapRect() const override;

private:
    double m_size;
    double m_tapAreaSize;
    std::optional<QColor> m_color;
};

} // namespace sonorell
