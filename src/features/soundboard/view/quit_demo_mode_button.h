#pragma once

#include "common/widgets/buttons/gradient_elevated_button.h"

#include <memory>

namespace sonorell {

class AppScope;

// "Quit Demo": asks, then leaves demo mode (see QuitDemoDialog). Needs the demo-mode, user and
// update holders of the scope; without them a press does nothing.
class QuitDemoModeButton : public GradientElevatedButton {
    Q_OBJECT

public:
    static constexpr const char* kKey = "demo_mode_quit_button_key";

    explicit QuitDemoModeButton(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

private:
    void openDialog();

    std::shared_ptr<const AppScope> m_scope;
};

} // namespace sonorell
