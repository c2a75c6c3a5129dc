#pragma once

#include "common/widgets/buttons/button_base.h"

namespace sonorell {

// A round accent-gradient icon button without shadows; its icon fades while hovered.
class GradientCircleButton : public ButtonBase {
    Q_OBJECT

public:
    GradientCircleButton(
        const QString& key, QWidget* child, std::function<void()> onPressed, QWidget* parent = nullptr);

protected:
    BoxDecoration bodyDecoration() const override;
    QMarginsF padding() const override { return { 5, 5, 5, 5 }; }
};

} // namespace sonorell
