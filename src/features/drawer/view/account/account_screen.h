#pragma once

#include "common/blocs/user/user_state.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "utils/instance_cache/app_scope.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include <chrono>

class QAbstractButton;
class QAction;
class QLabel;

namespace sonorell {

class DemoModeBloc;
class GradientElevatedButton;
class NameField;
class PersistentStorage;
class SnackBarMessenger;
class UpdateOrchestrationBloc;
class UserBloc;

// The login dialog: a user name or e-mail and a password, or the shared anonymous account,
// handed to the user holder; it shows the login's progress and errors and starts a content update
// once signed in. The developer-menu key typed as the password with an empty user name switches
// developer mode instead. The typed credentials live only in the two fields.
class AccountScreen : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kCloseButtonKey = "menu_account_close_button_key";
    static constexpr const char* kEmailFieldKey = "menu_account_email_key";
    static constexpr const char* kPasswordFieldKey = "menu_account_password_key";
    static constexpr const char* kVisibilityKey = "menu_account_password_visibility_key";
    static constexpr const char* kAnonymousKey = "menu_account_anonymous_key";
    static constexpr const char* kLoginButtonKey = "menu_account_login_key";

    static constexpr const char* kEmailRequired = "Please enter your email";
    static constexpr const char* kPasswordRequired = "Please enter your password";
    static constexpr const char* kNetworkError = "Network error – please try again";
    static constexpr const char* kFormIncomplete
        = "Please enter your username/email and password, or tap the "
          "\"Use Anonymous Access\" checkbox.";
    static constexpr std::chrono::milliseconds kErrorDuration { 4000 };
    static constexpr std::chrono::milliseconds kGreetingDuration { 3000 };

    // `dismissible`: the title shows its close icon and a tap outside closes the screen.
    AccountScreen(std::shared_ptr<const AppScope> scope, bool dismissible, const QString& title,
        QWidget* parent = nullptr);

    // Shown over the window of `context` on the blurred backdrop; returns once closed.
    static QCoro::Task<void> open(
        QWidget* context, std::shared_ptr<const AppScope> scope, bool dismissible, const QString& title);

    bool dismissible() const { return m_dismissible; }
    NameField* emailField() const { return m_email; }
    NameField* passwordField() const { return m_password; }
    QAction* visibilityAction() const { return m_visibility; }
    QAbstractButton* anonymousCheckBox() const { return m_anonymous; }
    QLabel* emailError() const { return m_emailError; }
    QLabel* passwordError() const { return m_passwordError; }
    QLabel* errorLine() const { return m_errorLine; }
    GradientElevatedButton* actionButton() const { return m_action; }
    bool isAnonymousAccessChecked() const;
    bool isPasswordShown() const { return m_passwordShown; }
    const std::optional<QString>& emailInitialValue() const { return m_emailInitialValue; }

    void onLoginPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void preFill();
    void showDeveloperGreeting();
    void onUserState(const UserStates& state);
    void render(const UserStates& state);
    void setPasswordShown(bool shown);
    void onAnonymousAccessChanged();
    void disableAnonymousAccess();
    // Shows the validator texts of the touched fields (all with `all`); true when both are valid.
    bool validate(bool all);
    bool handleDevMenuAccess(const std::shared_ptr<SnackBarMessenger>& messenger);
    void toggleDevTools(const std::shared_ptr<SnackBarMessenger>& messenger);

    std::shared_ptr<const AppScope> m_scope;
    bool m_dismissible;
    std::shared_ptr<UserBloc> m_userBloc;
    std::shared_ptr<UpdateOrchestrationBloc> m_updates;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<PersistentStorage> m_storage;
    std::shared_ptr<SnackBarMessenger> m_messenger;
    NameField* m_email;
    QLabel* m_emailError;
    NameField* m_password;
    QAction* m_visibility;
    QLabel* m_passwordError;
    QAbstractButton* m_anonymous;
    QLabel* m_errorLine;
    GradientElevatedButton* m_action;
    bool m_passwordShown = false;
    bool m_emailTouched = false;
    bool m_passwordTouched = false;
    bool m_loading = false;
    std::optional<QString> m_emailInitialValue;
};

} // namespace sonorell
