#pragma once

#include "common/widgets/buttons/button_base.h"

namespace sonorell {

// A bare icon button: no body of its own, only the dimming while hovered.
class MyIconButton : public ButtonBase {
    Q_OBJECT

public:
    MyIconButton(
        const QString& key, QWidget* child, std::function<void()> onPressed, QWidget* parent = nullptr);

protected:
    BoxDecoration bodyDecoration() const override;
    QMarginsF padding() const override { return { 5, 5, 5, 5 }; }
};

} // namespace sonorell
