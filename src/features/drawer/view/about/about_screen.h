#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "utils/instance_cache/app_scope.h"

#include <QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class ConfigurationBloc;
class ITimeoutScheduler;
class RoundTextButton;

// Tells a single tap from a double tap: a first tap waits for the platform's double-click
// interval, and a second one within it runs only the double-tap action.
class TapOrDoubleTap {
public:
    TapOrDoubleTap(
        ITimeoutScheduler& scheduler, std::function<void()> onTap, std::function<void()> onDoubleTap);

    void tap();

private:
    ITimeoutScheduler& m_scheduler;
    std::function<void()> m_onTap;
    std::function<void()> m_onDoubleTap;
    // Held while a first tap waits; dropping it cancels the wait.
    std::shared_ptr<void> m_pending;
};

// The About dialog: four buttons to the version facts, the licences, the terms and the privacy
// policy. "Version" tapped twice opens the login, "Licenses" tapped twice the database reset.
class AboutScreen : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kVersionKey = "menu_about_version_key";
    static constexpr const char* kLicensesKey = "menu_about_licenses_key";
    static constexpr const char* kTermsKey = "menu_about_terms_key";
    static constexpr const char* kPrivacyKey = "menu_about_privacy_key";
    static constexpr const char* kTermsTitle = "Terms & Conditions";

    AboutScreen(std::shared_ptr<const AppScope> scope, std::shared_ptr<ConfigurationBloc> configuration,
        QWidget* parent = nullptr);
    ~AboutScreen() override;

    // Shown over the window of `context`, dismissible from outside; returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope,
        std::shared_ptr<ConfigurationBloc> configuration);

private:
    void openVersions();
    void openLogin();

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<ConfigurationBloc> m_configuration;
    std::shared_ptr<ITimeoutScheduler> m_timeouts;
    TapOrDoubleTap m_versionTaps;
    TapOrDoubleTap m_licensesTaps;
};

} // namespace sonorell
