#pragma once

#include "common/widgets/buttons/button_base.h"

namespace sonorell {

// A 32 by 32 raised icon button whose child fills it.
class CustomRoundButton : public ButtonBase {
    Q_OBJECT

public:
    CustomRoundButton(
        const QString& key, QWidget* child, std::function<void()> onPressed, QWidget* parent = nullptr);

protected:
    BoxDecoration bodyDecoration() const override;
    QSizeF naturalBodySize() const override { return { 32, 32 }; }
};

} // namespace sonorell
