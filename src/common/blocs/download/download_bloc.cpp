/*
 * Keeps the list of download tasks for a content update and drives the download manager from
 * events. A loaded plan becomes queued tasks; a start confirms them and runs the candidates
 * through the manager in batches. Progress does not come back through the awaited downloads but
 * through the manager's taskPublished signal, which onTask folds into the state. Cancel, skip and
 * retry each edit a copy of the task list and publish it, and retry feeds its candidates back in
 * as a new start event.
 */
#include "common/blocs/download/download_bloc.h"

#include "common/services/download/download_manager.h"
#include "common/services/download/sri_content_update_info.h"

#include <algorithm>
#include <vector>

namespace sonorell {

DownloadBloc::DownloadBloc(std::shared_ptr<DownloadManager> manager,
    std::shared_ptr<SRIContentUpdateInfo> updateInfo, QObject* parent)
    : Bloc(kTypeName, DownloadState(), parent)
    , m_manager(std::move(manager))
    , m_updateInfo(std::move(updateInfo))
{
    on<LoadPlanEvent>(&DownloadBloc::onLoadPlan);
    on<ReleasePlanEvent>(&DownloadBloc::onReleasePlan);
    on<StartDownloadsEvent>(&DownloadBloc::onStartDownloads);
    on<CancelDownloadsEvent>(&DownloadBloc::onCancel);
    on<SkipDownloadsEvent>(&DownloadBloc::onSkip);
    on<RetryDownloadsEvent>(&DownloadBloc::onRetry);
    on<MoveToBackground>(&DownloadBloc::onBackground);
    on<ClearBackgroundFlagEvent>(&DownloadBloc::onClearBackground);
    // These two finish at once; with them each of the ten alternatives of DownloadEvents has a
    // handler.
    on<StartDownloadEvent>([](const StartDownloadEvent&, Emit&) -> QCoro::Task<void> { co_return; });
    on<RetryDownloadEvent>([](const RetryDownloadEvent&, Emit&) -> QCoro::Task<void> { co_return; });
    m_subscription = QObject::connect(m_manager.get(), &DownloadManager::taskPublished, this,
        [this](const DownloadTask& task) { onTask(task); });
    // Closing ends the subscription: the manager outlives the holder. Its running transfers end
    // too, since a closed holder's run stops at its next wait anyway.
    connect(this, &BlocBase::closed, this, [this] {
        QObject::disconnect(m_subscription);
        m_manager->abortTransfers();
    });
}

DownloadBloc::~DownloadBloc()
{
    // Closed here, while the subscription still exists, not by the base's destructor.
    close();
}

// Replaces the held task that has the same candidate object. The match is by address, not by name,
// so plan, tasks and manager must share the candidate objects; a copy of a candidate would count
// as unknown.
void DownloadBloc::onTask(const DownloadTask& task)
{
    QList<DownloadTask> tasks = state().tasks();
    const DownloadCandidate* candidate = candidateOf(task).get();
    const auto known = std::find_if(tasks.begin(), tasks.end(),
        [candidate](const DownloadTask& held) { return candidateOf(held).get() == candidate; });
    if (known != tasks.end()) {
        *known = task;
    } else if (state().confirmed()) {
        // Once confirmed, a candidate missing from the list is added at the end, so a start may
        // name candidates that the plan did not show.
        tasks << task;
    } else {
        // A transfer that outlived its plan (released after a cancel) must not bring it back.
        return;
    }
    // This runs from a signal, not from an event handler, so there is no Emit to use.
    publish(state().copyWith(std::move(tasks)));
}

QCoro::Task<void> DownloadBloc::onLoadPlan(const LoadPlanEvent& event, Emit& emit)
{
    DownloadCandidates& candidates = event.plan->downloadCandidates;
    // Stable, so candidates with equal names keep their order in the plan: b1, a, b2 with the
    // names b, a, b become a, b1, b2.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const auto& a, const auto& b) { return a->alias().name() < b->alias().name(); });
    QList<DownloadTask> tasks;
    for (const auto& candidate : candidates) {
        tasks << DownloadQueued { candidate };
    }
    // Built anew instead of with copyWith, so nothing of an earlier plan's state is carried over.
    emit(DownloadState(std::move(tasks), event.plan->totalBytes, event.isRequired));
    co_return;
}

QCoro::Task<void> DownloadBloc::onReleasePlan(const ReleasePlanEvent&, Emit& emit)
{
    // The manager is not told. A transfer still running may go on publishing, and onTask turns its
    // tasks away.
    emit(DownloadState());
    co_return;
}

QCoro::Task<void> DownloadBloc::onStartDownloads(const StartDownloadsEvent& event, Emit& emit)
{
    writeProgress(m_updateInfo.get(), QStringLiteral("Starting downloading ..."));
    // Must come before the first transfer, because onTask drops unlisted tasks until the state is
    // confirmed. A retry usually arrives with the state already confirmed and needs no second
    // change.
    if (!state().confirmed()) {
        emit(state().copyWith(std::nullopt, true));
    }
    m_manager->reset();
    // The loop below works on these locals and not on members or the event, so they stay valid
    // across its waits.
    const std::shared_ptr<DownloadManager> manager = m_manager;
    const DownloadCandidates candidates = event.candidates;
    // At least 1, since a step of zero or less would keep the loop from advancing. Five candidates
    // with a batch size of 2 start at 0, 2 and 4 and give batches of 2, 2 and 1.
    const qsizetype batchSize = std::max(1, event.batchSize);
    for (qsizetype start = 0; start < candidates.size(); start += batchSize) {
        // Checked between batches only: a cancel keeps further batches from starting, while the
        // current one is still awaited to its end.
        if (manager->isCancelled()) {
            break;
        }
        // Tasks start at once: the whole batch runs side by side.
        std::vector<QCoro::Task<std::optional<DownloadResult>>> batch;
        for (qsizetype i = start; i < std::min(start + batchSize, candidates.size()); ++i) {
            batch.push_back(manager->startDownload(candidates.at(i)));
        }
        // The downloads already run, so awaiting them in turn takes as long as the slowest. Their
        // results are ignored here, as the outcome reaches the state through onTask.
        for (auto& download : batch) {
            auto guarded = emit.guard(std::move(download));
            co_await std::move(guarded);
        }
    }
}

QCoro::Task<void> DownloadBloc::onCancel(const CancelDownloadsEvent&, Emit& emit)
{
    QList<DownloadTask> tasks = state().tasks();
    for (DownloadTask& task : tasks) {
        // Completed and failed tasks keep their outcome; the others become cancelled.
        if (!std::holds_alternative<DownloadCompleted>(task)
            && !std::holds_alternative<DownloadFailed>(task)) {
            task = DownloadCanceled { candidateOf(task) };
        }
    }
    // Published before the manager is told, so listeners see the cancelled tasks first. Whatever
    // the manager publishes for them afterwards still replaces the entries through onTask.
    emit(state().copyWith(std::move(tasks), std::nullopt, true));
    m_manager->cancel();
    co_return;
}

QCoro::Task<void> DownloadBloc::onSkip(const SkipDownloadsEvent&, Emit& emit)
{
    QList<DownloadTask> tasks = state().tasks();
    // Cancelled tasks stay: completed, failed, cancelled becomes completed, cancelled.
    tasks.removeIf([](const DownloadTask& task) { return std::holds_alternative<DownloadFailed>(task); });
    emit(state().copyWith(std::move(tasks)));
    co_return;
}

QCoro::Task<void> DownloadBloc::onRetry(const RetryDownloadsEvent& event, Emit& emit)
{
    QList<DownloadTask> tasks = state().tasks();
    DownloadCandidates retried;
    for (DownloadTask& task : tasks) {
        if (std::holds_alternative<DownloadFailed>(task)) {
            retried << candidateOf(task);
            task = DownloadQueued { candidateOf(task) };
        }
    }
    emit(state().copyWith(std::move(tasks)));
    // An empty start would download nothing but still reset the manager. The event is added after
    // the emit, so the tasks show as queued before they start.
    if (!retried.isEmpty()) {
        add(StartDownloadsEvent(std::move(retried), event.batchSize));
    }
    co_return;
}

QCoro::Task<void> DownloadBloc::onBackground(const MoveToBackground& event, Emit& emit)
{
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, event.background));
    co_return;
}

QCoro::Task<void> DownloadBloc::onClearBackground(const ClearBackgroundFlagEvent&, Emit& emit)
{
    // Has the same effect as MoveToBackground with false.
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, false));
    co_return;
}

} // namespace sonorell
