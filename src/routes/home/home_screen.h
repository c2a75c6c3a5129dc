#pragma once

#include "common/blocs/home_opening/home_opening_workflow.h"
#include "common/blocs/update_orchestration/update_orchestration_phase.h"
#include "common/widgets/dialog_manager/sr_dialog_manager.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class ConfigurationBloc;
class DemoModeBloc;
class IClock;
class IExceptionDialogs;
class INavigator;
class ITimeoutScheduler;
class RatePromptService;
class RecoverHandler;
class RelocatonInfoCubit;
class SelectionManagerBloc;
class SkinBloc;
class SoundboardScreen;
class SRBannerActiveCubit;
class SRExceptionOccurredCubit;
class UpdateOrchestrationBloc;
class UserBloc;

// The screen of "/": the soundboard screen, with the drawer's main menu, and around it the
// opening actions after the first frame (app start, content update check, stored skin, banner,
// recovery of the last universe and preset) and the listeners that lead to dialogs or to the
// content update route.
//
// The scope offers the root holders; IExceptionDialogs and RatePromptService where they replace
// the program's own.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "HomeScreen";
    static constexpr std::chrono::seconds kBannerWait = HomeOpeningWorkflow::kBannerWait;
    static constexpr std::chrono::seconds kRetryDelay { 1 };
    static constexpr const char* kRelocationTitle = "Information";
    static constexpr const char* kRelocationText
        = "Relocation was successful but Sonorell was unable to delete the source folder.";
    static constexpr const char* kLibraryResetText
        = "Your library could not be read and was reset. Your content will be downloaded again.";
    // Long enough to read both sentences.
    static constexpr std::chrono::milliseconds kLibraryResetDuration { 8000 };
    // Followed by the reason.
    static constexpr const char* kRelocationFailedText
        = "Relocation failed. Sonorell keeps using its current data folder.\nReason: ";

    explicit HomeScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);
    ~HomeScreen() override;

    SoundboardScreen* soundboardScreen() const { return m_soundboard; }
    RecoverHandler* recoverHandler() const { return m_recoverHandler.get(); }
    SRDialogManager& dialogManager() { return m_dialogManager; }
    bool isBannerDialogShowing() const { return m_bannerDialogShowing; }
    // The opening sequence ran to its end (or stopped early).
    bool isOpeningDone() const { return m_openingDone; }

    void showBannerDialog();
    // Called when the recovery's universe dialog closed.
    void maybeShowDeferredBanner();

    // A phase in which banners show, the recovery runs and the screen stays on "/".
    static bool isQuietPhase(UpdateOrchestrationPhase phase);

Q_SIGNALS:
    // The opening sequence ran to its end (or stopped early): isOpeningDone() holds from now on.
    void openingDone();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void listen();
    // The opening's setup block: the banner first, then the recovery.
    void startRecovery(bool showBanner);
    QCoro::Task<void> openBannerDialog();
    QCoro::Task<void> showInternetErrorDialog();
    QCoro::Task<void> showRelocationDialog();
    QCoro::Task<void> showNextException();
    void afterNextFrame(std::function<void()> call);

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<SRBannerActiveCubit> m_banner;
    std::shared_ptr<ConfigurationBloc> m_configuration;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<SelectionManagerBloc> m_selectionManager;
    std::shared_ptr<UserBloc> m_user;
    std::shared_ptr<RelocatonInfoCubit> m_relocationInfo;
    std::shared_ptr<SRExceptionOccurredCubit> m_exceptionOccurred;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<ITimeoutScheduler> m_timeouts;
    std::shared_ptr<const IClock> m_clock;
    std::shared_ptr<IExceptionDialogs> m_exceptionDialogs;
    std::shared_ptr<HomeOpeningWorkflow> m_opening;

    SRDialogManager m_dialogManager;
    std::unique_ptr<RecoverHandler> m_recoverHandler;
    bool m_bannerDialogShowing = false;
    bool m_openingDone = false;
    bool m_hidden = false;

    SoundboardScreen* m_soundboard;
};

} // namespace sonorell
