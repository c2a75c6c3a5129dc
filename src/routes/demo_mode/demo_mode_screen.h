#pragma once

#include "common/blocs/demo_mode/demo_mode_sign_in_workflow.h"
#include "common/utils/uri_handling/sr_url_parse_result.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

namespace sonorell {

class AppScope;
class DemoModeBloc;
class GradientElevatedButton;
class INavigator;
class LoadingIndicator;
class UserBloc;

// Tells whether a demo link can start demo mode and, on the user's confirmation, asks for demo
// mode and signs in the link's account. The page leaves through the demo-mode holder's enabled
// state, or through the "OK" of a dialog.
class DemoModeScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "DemoModeScreen";
    static constexpr std::chrono::milliseconds kLoginTimeout = DemoModeSignInWorkflow::kLoginTimeout;
    static constexpr const char* kStartButtonKey = "demo_mode_page_start_button_key";
    static constexpr const char* kCancelButtonKey = "demo_mode_page_cancel_button_key";
    static constexpr const char* kLoginFailed = DemoModeSignInWorkflow::kLoginFailed;
    static constexpr const char* kLoginTimedOut
        = "Demo mode login timed out. Please check your internet connection and try again.";

    // Throws when the scope lacks what the screen needs.
    DemoModeScreen(std::shared_ptr<const AppScope> scope, QUrl uri, QWidget* parent = nullptr);
    ~DemoModeScreen() override;

    const SRUrlParseResult& parseResult() const { return m_parseResult; }
    bool isBusy() const { return m_isBusy; }
    QLabel* statusLabel() const { return m_status; }
    GradientElevatedButton* startButton() const { return m_startButton; }
    // Null unless the developer block is shown.
    QWidget* developerBlock() const { return m_developerBlock; }

    // The main button's action.
    void handlePressed();
    // The failure dialog; "OK" leads home. `reason` absent and present-but-empty read differently.
    QCoro::Task<void> showDemoModeFailure(std::optional<QString> reason = std::nullopt);
    // "<key> (missing)" for every required parameter the link does not set, in the set's order.
    QStringList collectInvalidParameterKeys() const;
    static QString describeError(const std::exception_ptr& error);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> showAlreadyRunning();
    void setBusy(bool busy);
    QWidget* buildContent();
    QWidget* showDevInfos();

    std::shared_ptr<const AppScope> m_scope;
    QUrl m_uri;
    std::shared_ptr<UserBloc> m_user;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<DemoModeSignInWorkflow> m_signIn;
    SRUrlParseResult m_parseResult;
    QMap<QString, QString> m_params;
    bool m_isBusy = false;

    QStackedLayout* m_stack = nullptr;
    LoadingIndicator* m_busyView = nullptr;
    QLabel* m_status = nullptr;
    GradientElevatedButton* m_startButton = nullptr;
    QWidget* m_developerBlock = nullptr;
};

} // namespace sonorell
