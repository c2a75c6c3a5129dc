#pragma once

#include "core/startup/startup_check/sr_startup_check_dbv2.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <chrono>
#include <exception>
#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;

namespace sonorell {

class AppScope;
class AssetSyncPlanResult;
class DemoModeBloc;
class INavigator;
class IConfigurationRepository;
class IPresetMetadataRepository;
class StartLink;
class IntentData;
class RouteLocation;
class SplashTitle;
class SRStartupCheckTOS;
class SRStartupCheckVersion;
class StartupCubit;
class UserBloc;

// The first page of a start: while it shows the icon and the product's name, it runs the
// migrations of a new app version, the terms and version checks with their dialogs, opens a
// preset file the program was started with, hands over to an active demo mode, and restores the
// stored user. It leaves for "/" once a user is signed in (or the back end cannot be reached, or
// refuses the stored account or the demo's plan, which it then says in a notice),
// for the content update while demo mode is on, or for the shared preset page.
//
// The scope offers the prompts of the two checks (ITermsPrompt, IVersionCheckPrompt) and the
// start link (StartLink, else one read from the IStartLinkSource there); without them the page
// shows the program's own dialogs and reads the command line.
class SecondarySplashPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SecondarySplashPage";
    static constexpr const char* kProductName = "Sonorell";
    static constexpr const char* kReLoginTitle = "Login failed. Please log in again.";
    static constexpr const char* kDemoNotResumedNotice
        = "Demo mode could not be resumed. Sonorell goes on with the installed content.";
    // The notice on the way home: long enough to read both of its lines.
    static constexpr std::chrono::milliseconds kNoticeDuration { 8000 };

    // Throws when the scope lacks what the page needs.
    SecondarySplashPage(
        std::shared_ptr<const AppScope> scope, QByteArray launcherIcon, QWidget* parent = nullptr);
    ~SecondarySplashPage() override;

    // The router's factory, with the launcher icon the start-up loaded.
    static QWidget* fromLocation(const RouteLocation& location, std::shared_ptr<const AppScope> scope);

    bool checksPending() const { return m_checksPending; }
    bool termsOk() const { return m_termsOk; }
    bool versionOk() const { return m_versionOk; }
    bool navigatedToUpdate() const { return m_navigatedToUpdate; }
    bool userInitiated() const { return m_userInitiated; }
    bool initialLinkHandled() const { return m_initialLinkHandled; }
    bool sharedPresetOpened() const { return m_sharedPresetOpened; }
    SplashTitle* title() const { return m_title; }
    QLabel* icon() const { return m_icon; }

    // The win/lose music for presets stored without it, once per app version.
    QCoro::Task<void> winLoseCheck();
    // The shipped default configuration, once per app version, after the win/lose migration;
    // then marks the version as migrated.
    QCoro::Task<void> configCheck();
    // The terms check, then the version check.
    QCoro::Task<void> startUpCheck();
    // Resolves a failed check with the user (version first), else restores the user once the
    // demo state is known.
    QCoro::Task<void> resolve();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The win/lose migration as the default configuration waits for it; it outlives the page.
    struct MigrationStep;

    bool isMounted() const;
    void afterFirstFrame();
    QCoro::Task<void> firstFrameSteps();
    void updateStates();
    void handleDemoIfReady();
    void navigateToUpdate(std::shared_ptr<const AssetSyncPlanResult> plan);
    void initiateUser();
    // When the resolution waits for a demo state that failed to load: goes on without demo mode
    // when the back end is the cause, else ends the start.
    void endAwaitingDemo(const std::exception_ptr& failure);
    // To "/", telling on the way what did not work out: demo mode, or the account's sign-in.
    void goHome(bool signInAgain);
    QCoro::Task<void> handleInitialLink();
    void handleAndroidColdStartNavigation(const QString& link);
    void handleIosColdStartNavigation(const QString& path);
    void openSharedPreset(const QString& filePath);
    void showReLoginForm();
    QWidget* buildAnimatedIcon(const QByteArray& launcherIcon);

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<UserBloc> m_user;
    std::shared_ptr<StartupCubit> m_startup;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<IPresetMetadataRepository> m_presets;
    std::shared_ptr<IConfigurationRepository> m_configuration;
    std::shared_ptr<StartLink> m_startLink;
    IntentData& m_intent;

    bool m_checksPending = true;
    bool m_termsOk = false;
    bool m_versionOk = false;
    bool m_navigatedToUpdate = false;
    bool m_userInitiated = false;
    // resolve() found the demo state unknown; the demo listener calls it again once it is known.
    bool m_resolveAwaitsDemo = false;
    // The stored demo mode could not be resumed for the back end; the start went on without it.
    bool m_demoNotResumed = false;
    bool m_initialLinkHandled = false;
    bool m_sharedPresetOpened = false;
    bool m_shown = false;
    std::shared_ptr<SRStartupCheckTOS> m_tosChecker;
    std::shared_ptr<SRStartupCheckVersion> m_versionChecker;
    SRStartupCheckDBV2 m_dbCheck;
    std::shared_ptr<MigrationStep> m_winLose;

    QLabel* m_icon = nullptr;
    SplashTitle* m_title = nullptr;
};

} // namespace sonorell
