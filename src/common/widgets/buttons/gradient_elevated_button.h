#pragma once

#include "common/widgets/buttons/text_button_base.h"

namespace sonorell {

// The primary action: an accent-gradient label button, scaled as a whole to the space it gets.
// Disabled it still shows the press and the hover, but never runs its action.
class GradientElevatedButton : public TextButtonBase {
    Q_OBJECT

public:
    GradientElevatedButton(const QString& key, const QString& label, std::function<void()> onPressed,
        bool isDisabled = false, QWidget* parent = nullptr);

    bool isDisabled() const { return m_disabled; }
    // For actions that become possible and impossible while the button is shown.
    void setIsDisabled(bool disabled);

protected:
    BoxDecoration bodyDecoration() const override;
    TextStyle labelStyle() const override;
    QMarginsF padding() const override { return { 31, 5, 31, 5 }; }
    bool scalesToFit() const override { return true; }
    void runAction() override;

private:
    bool m_disabled;
};

} // namespace sonorell
