#pragma once

#include "common/blocs/download/download_state.h"
#include "common/services/download/download_candidate.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class DemoModeBloc;
class DownloadBloc;
class DownloadService;
class INavigator;
class StartupCubit;
class UpdateOrchestrationBloc;

// The download phase of a content update, one view per phase of the download holder: the
// confirmation of the plan, the progress per package with background and cancel, the packages
// downloaded, and the failed ones with retry and skip.
class DownloadPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kCloseAppTitle = "Close the App?";
    static constexpr const char* kCloseAppText
        = "You need to download the audio files to run Sonorell.\nYou can download them at any time.";

    DownloadPage(std::shared_ptr<const AppScope> scope, int batchSize, QWidget* parent = nullptr);
    ~DownloadPage() override;

    int batchSize() const { return m_batchSize; }
    // The view of the phase shown.
    QWidget* view() const { return m_view; }

    // The queued candidates of the state, in its order.
    static DownloadCandidates queuedCandidates(const DownloadState& state);

private:
    void rebuild();
    QWidget* idleView();
    QWidget* confirmationView(const DownloadState& state);
    QWidget* progressView(const DownloadState& state);
    // Everything of the progress view below the logo.
    QWidget* progressBody(const DownloadState& state);
    QWidget* completedView(const DownloadState& state);
    QWidget* failedView(const DownloadState& state);

    void update(const DownloadCandidates& candidates);
    void later(const DownloadCandidates& candidates);
    void cancel();
    static QCoro::Task<void> askToCloseApp(QPointer<DownloadPage> page, DownloadCandidates candidates);

    std::shared_ptr<const AppScope> m_scope;
    int m_batchSize;
    std::shared_ptr<DownloadBloc> m_downloads;
    std::shared_ptr<UpdateOrchestrationBloc> m_orchestration;
    std::shared_ptr<StartupCubit> m_startup;
    std::shared_ptr<DemoModeBloc> m_demoMode;
    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<DownloadService> m_downloadService;
    QPointer<QWidget> m_view;
    std::optional<DownloadPhase> m_shownPhase;
    QPointer<QWidget> m_progressBody;
};

// For developers: which packages of the plan already lie in the download folder. The loading
// indicator shows until the download service has answered for every one.
class DevCacheOverview : public QWidget {
    Q_OBJECT

public:
    DevCacheOverview(std::shared_ptr<DownloadService> downloadService, DownloadCandidates candidates,
        QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    // "Developer Cache Overview (<n> cached / <m> missing)" once loaded.
    QString title() const { return m_title; }

private:
    static QCoro::Task<void> load(QPointer<DevCacheOverview> self, std::shared_ptr<DownloadService> service,
        DownloadCandidates candidates);
    void show(const DownloadCandidates& cached, const DownloadCandidates& missing);

    QWidget* m_loading;
    bool m_loaded = false;
    QString m_title;
};

} // namespace sonorell
