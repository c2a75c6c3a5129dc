#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "utils/instance_cache/app_scope.h"

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The rarer actions of the main menu: importing a preset file, sending the log, the tutorial,
// the data storage location and, in developer mode, resetting the database.
class AdvancedScreen : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kCloseButtonKey = "advanced_close_button";

    // `goToPreviousScreen` is the menu's back action, handed on to the tutorial as its close action.
    AdvancedScreen(std::shared_ptr<const AppScope> scope, std::function<void()> goToPreviousScreen,
        QWidget* parent = nullptr);

    // Over the window of `context`; a tap outside closes it. Returns once closed.
    static QCoro::Task<void> open(
        QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> goToPreviousScreen);

private:
    std::shared_ptr<const AppScope> m_scope;
    std::function<void()> m_goToPreviousScreen;
};

} // namespace sonorell
