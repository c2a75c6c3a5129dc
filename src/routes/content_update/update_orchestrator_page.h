#pragma once

#include "common/blocs/update_orchestration/update_orchestration_state.h"
#include "common/services/download/asset_sync_plan_result.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace sonorell {

class AppScope;
class DemoModeBloc;
class DownloadBloc;
class INavigator;
class StartupCubit;
class UpdateOrchestrationBloc;
class UpdateTutorialOverlay;

// The developer's switch for the tutorial overlay: an open eye while it is off, crossed out
// while it is on.
class OverlayEyeToggle : public QAbstractButton {
    Q_OBJECT

public:
    explicit OverlayEyeToggle(QWidget* parent = nullptr);

    void setOverlayOn(bool on);
    bool isOverlayOn() const { return m_on; }
    QSize sizeHint() const override { return { 48, 48 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
};

// The page of a content update. Starts a run when shown while none is going on, shows the page
// of the running phase, answers the run's failures with dialogs and leaves for the home route
// when the run ends or moves to the background.
class UpdateOrchestratorPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Asset Update and Installation";
    static constexpr int kBatchSize = 4;
    static constexpr int kDeveloperBatchSize = 8;
    // The button that ends a run while it plans.
    static constexpr const char* kCancelKey = "update_loading_cancel";

    enum class PhaseView { loading, download, install, summary };

    // `presetPC` is the preset to select after the run, `plan` a plan computed beforehand; both
    // reach the run only when the page starts it. Throws std::invalid_argument when the scope
    // lacks a holder the page needs.
    UpdateOrchestratorPage(std::shared_ptr<const AppScope> scope,
        std::optional<QString> presetPC = std::nullopt,
        std::shared_ptr<const AssetSyncPlanResult> plan = nullptr, QWidget* parent = nullptr);
    ~UpdateOrchestratorPage() override;

    const std::optional<QString>& presetPC() const { return m_presetPC; }
    PhaseView phaseView() const { return m_phaseView; }
    QWidget* phasePage() const { return m_phasePage; }
    UpdateTutorialOverlay* overlay() const { return m_overlay; }
    QLabel* titleLabel() const { return m_title; }
    // Null unless the user is a developer.
    OverlayEyeToggle* eyeToggle() const { return m_eye; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startRun();
    void showPhase(UpdateOrchestrationPhase phase);
    QWidget* loadingView(QWidget* parent);
    void onRunState(const UpdateOrchestrationStatePtr& state);
    void onNetworkError(const std::exception_ptr& error);
    void onInsufficientSpace(const DiskSpaceInfo& diskSpace);

    std::shared_ptr<const AppScope> m_scope;
    std::optional<QString> m_presetPC;
    std::shared_ptr<const AssetSyncPlanResult> m_plan;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<StartupCubit> m_startup;
    std::shared_ptr<INavigator> m_navigator;
    QLabel* m_title;
    OverlayEyeToggle* m_eye = nullptr;
    QWidget* m_body;
    QVBoxLayout* m_phaseSlot;
    QWidget* m_phasePage = nullptr;
    PhaseView m_phaseView = PhaseView::loading;
    UpdateTutorialOverlay* m_overlay;
};

} // namespace sonorell
