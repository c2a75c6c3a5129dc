#pragma once

#include "common/blocs/update_orchestration/update_orchestration_phase.h"
#include "utils/bloc/cubit.h"
#include "utils/instance_cache/instance_cache.h"

#include <chrono>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class ConfigurationBloc;
class DemoModeBloc;
class IClock;
class ITimeoutScheduler;
class RatePromptService;
class SelectionManagerBloc;
class SRBannerActiveCubit;
class UpdateOrchestrationBloc;

struct HomeOpeningState {
    static constexpr const char* kTypeName = "HomeOpeningState";

    enum class Step {
        // Not started, or still waiting.
        running,
        // The setup block has come: the screen shows the banner when `showBanner` and starts the
        // recovery of the last universe and preset.
        recovery,
        // The sequence ran to its end (or stopped early).
        done,
    };
    Step step = Step::running;
    bool showBanner = false;

    friend bool operator==(const HomeOpeningState&, const HomeOpeningState&) = default;
};

// The home page's opening after its first frame: the app start counted, the content update check,
// the banner collected, the stored skin, and, once the start has settled in a quiet phase, the
// banner (waited for at most kBannerWait) before the recovery; last the relocation notice. Each
// value it decides on is read before its first wait. It stops once its screen lets it go.
class HomeOpeningWorkflow : public Cubit<HomeOpeningState>,
                            public std::enable_shared_from_this<HomeOpeningWorkflow> {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "HomeOpeningWorkflow";
    static constexpr std::chrono::seconds kBannerWait { 3 };

    // The scope offers the root holders, PersistentStorage, ITimeoutScheduler and IClock, and
    // RatePromptService where it replaces the program's own.
    explicit HomeOpeningWorkflow(std::shared_ptr<const AppScope> scope);

    // A phase in which banners show, the recovery runs and the screen stays on "/".
    static bool isQuietPhase(UpdateOrchestrationPhase phase);

    QCoro::Task<void> openingSequence();
    // The content update check of the opening sequence; whether it started a run.
    QCoro::Task<bool> triggerCheckForUpdates();
    QCoro::Task<void> applyStoredSkin();
    // Waits for the banner holder to end collecting, at most kBannerWait; whether the banner
    // dialog is to be put up before the recovery may open the universe dialog over it.
    QCoro::Task<bool> ensureBannerPushedBeforeUniverse();

private:
    // Until the run the update check started has taken its start: its phase has left idle,
    // however many turns its first steps take.
    QCoro::Task<void> awaitStartedRun();

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<SRBannerActiveCubit> m_banner;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<SelectionManagerBloc> m_selectionManager;
    std::shared_ptr<ITimeoutScheduler> m_timeouts;
    std::shared_ptr<const IClock> m_clock;
    RatePromptService* m_ratePrompt;
    std::optional<SRInstanceCache> m_instanceCache;
};

} // namespace sonorell
