#pragma once

#include "common/widgets/buttons/button_base.h"
#include "common/widgets/decoration/border_side_shadow.h"

#include <optional>

namespace sonorell {

// The body of a half-pill button: as wide as its parent allows, rounded on one side, raised or
// sunken as its owner says, reporting the pointer to its owner.
class RoundPressedButton : public ButtonBase {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void()> onTapDown;
        std::function<void()> onTapUp;
        std::function<void()> onTapCancel;
    };

    RoundPressedButton(const QString& key, QWidget* child, bool isPressed, Handlers handlers,
        RoundDirect roundDirect, std::optional<double> height = std::nullopt, QWidget* parent = nullptr);

    void setPressed(bool isPressed, QWidget* child);
    // `height`, or 56 on a tablet-sized window and 40 elsewhere.
    double bodyHeight() const;

protected:
    BoxDecoration bodyDecoration() const override;
    QSizeF naturalBodySize() const override;
    bool fillsWidth() const override { return true; }
    void pressStarted() override;
    void pressEnded() override;
    void pressCancelled() override;

private:
    bool m_pressed;
    Handlers m_handlers;
    RoundDirect m_roundDirect;
    std::optional<double> m_height;
};

} // namespace sonorell
