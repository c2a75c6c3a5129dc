#pragma once

#include "common/blocs/download/download_event.h"
#include "common/blocs/download/download_state.h"
#include "utils/bloc/bloc.h"

#include <QMetaObject>

#include <memory>

namespace sonorell {

class DownloadManager;
class SRIContentUpdateInfo;

// The download phase of a content update: one task per planned candidate, the manager's task
// changes folded in, downloads started in batches on confirmation, and cancel, skip, retry and
// background handled while a start runs.
class DownloadBloc : public Bloc<DownloadEvents, DownloadState> {
public:
    static constexpr const char* kTypeName = "DownloadBloc";

    // `updateInfo` is the developer progress log; none leaves it out.
    DownloadBloc(std::shared_ptr<DownloadManager> manager, std::shared_ptr<SRIContentUpdateInfo> updateInfo,
        QObject* parent = nullptr);
    ~DownloadBloc() override;

private:
    void onTask(const DownloadTask& task);

    QCoro::Task<void> onLoadPlan(const LoadPlanEvent& event, Emit& emit);
    QCoro::Task<void> onReleasePlan(const ReleasePlanEvent& event, Emit& emit);
    QCoro::Task<void> onStartDownloads(const StartDownloadsEvent& event, Emit& emit);
    QCoro::Task<void> onCancel(const CancelDownloadsEvent& event, Emit& emit);
    QCoro::Task<void> onSkip(const SkipDownloadsEvent& event, Emit& emit);
    QCoro::Task<void> onRetry(const RetryDownloadsEvent& event, Emit& emit);
    QCoro::Task<void> onBackground(const MoveToBackground& event, Emit& emit);
    QCoro::Task<void> onClearBackground(const ClearBackgroundFlagEvent& event, Emit& emit);

    std::shared_ptr<DownloadManager> m_manager;
    std::shared_ptr<SRIContentUpdateInfo> m_updateInfo;
    QMetaObject::Connection m_subscription;
};

} // namespace sonorell
