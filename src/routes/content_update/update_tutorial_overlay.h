#pragma once

#include "common/blocs/download/download_state.h"
#include "common/blocs/install/install_queue.h"
#include "common/blocs/update_orchestration/update_orchestration_phase.h"
#include "features/drawer/view/tutorial/i_tutorial_viewer_factory.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace sonorell {

class DemoModeBloc;
class DownloadBloc;
class LinearProgressBar;
class StartupCubit;
class UpdateOrchestrationBloc;

// How far the running step of a content update is: ended tasks (failed ones count) over all.
struct UpdateProgress {
    double value = 0;
    // "downloaded" or "installed".
    QString word;

    // Installing wins over downloading; none outside the download and install phases or when
    // neither holder is in progress.
    static std::optional<UpdateProgress> of(
        UpdateOrchestrationPhase phase, const DownloadState& downloads, const InstallState& installs);
    // "37.5% downloaded"
    QString text() const;
};

// Lies over the update pages while a first installation or a demo (or a developer who asked for
// it) downloads and installs: a barrier that swallows every tap and a card with the tutorial and
// the progress of the running step. Hidden whenever it is not wanted or nothing progresses.
class UpdateTutorialOverlay : public QWidget {
    Q_OBJECT

public:
    // The holders must outlive the overlay; demo mode and the viewer factory may be absent.
    UpdateTutorialOverlay(StartupCubit& startup, UpdateOrchestrationBloc& orchestration,
        DownloadBloc& downloads, InstallQueue& installs, DemoModeBloc* demoMode,
        std::shared_ptr<ITutorialViewerFactory> viewerFactory, QWidget* parent = nullptr);

    bool isWanted() const;
    bool isDemo() const;
    QWidget* card() const { return m_card; }
    QWidget* viewer() const { return m_viewer; }
    LinearProgressBar* progressBar() const { return m_bar; }
    QLabel* progressLabel() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void showProgress(double value);
    void placeViewer();
    int viewerHeight() const;

    StartupCubit& m_startup;
    UpdateOrchestrationBloc& m_orchestration;
    DownloadBloc& m_downloads;
    InstallQueue& m_installs;
    QPointer<DemoModeBloc> m_demoMode;
    std::shared_ptr<ITutorialViewerFactory> m_viewerFactory;
    QWidget* m_card;
    QPointer<QWidget> m_viewer;
    std::optional<TutorialType> m_viewerType;
    LinearProgressBar* m_bar;
    QLabel* m_label;
    // The user's own presets are queued for installation once per life of the page.
    bool m_userPresetsQueued = false;
};

} // namespace sonorell
