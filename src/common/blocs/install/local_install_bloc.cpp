/*
 * Installs private packages, zip files or unpacked folders, one after another and keeps a task for
 * each. Start queues a new batch and Retry queues the failed tasks again; both then run
 * processQueued, which imports a package, links its aliases and only then records how it ended.
 * Skip drops the failed tasks, and Finish clears the downloaded and imported alias models. Each
 * handler holds the install lock until it returns, so runs sharing that lock do not overlap.
 */
#include "common/blocs/install/local_install_bloc.h"

#include "common/blocs/install/install_tasks.h"
#include "common/exception_handling/base_exception.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/content_install_service.h"

#include <QFileInfo>

namespace sonorell {

LocalInstallBloc::LocalInstallBloc(std::shared_ptr<IAliasService> aliasService,
    std::shared_ptr<ContentInstallService> importInstallService, std::shared_ptr<AsyncMutex> installLock,
    QObject* parent)
    : Bloc(kTypeName, LocalInstallState(), parent)
    , m_aliasService(std::move(aliasService))
    , m_importInstallService(std::move(importInstallService))
    , m_installLock(std::move(installLock))
{
    on<LocalStartInstallationEvent>(&LocalInstallBloc::onStart);
    on<LocalSkipInstallationsEvent>(&LocalInstallBloc::onSkip);
    on<LocalRetryInstallationsEvent>(&LocalInstallBloc::onRetry);
    on<LocalFinishInstallationEvent>(&LocalInstallBloc::onFinish);
}

LocalInstallBloc::~LocalInstallBloc()
{
    // Closed here while the services still exist: the base destructor runs only after this class's
    // members are gone.
    close();
}

QCoro::Task<void> LocalInstallBloc::onStart(const LocalStartInstallationEvent& event, Emit& emit)
{
    // Copied before the first wait, so that nothing after it depends on the event still being
    // there.
    const LocalCandidates candidates = event.candidates;
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    // Replaces the whole list, so it must follow the lock: swapped earlier, it would take away the
    // tasks a run in progress is still updating.
    emit(state().copyWith(installtasks::queuedTasks<LocalInstallQueued, LocalInstallTaskEntry>(candidates)));
    co_await processQueued(emit);
}

QCoro::Task<void> LocalInstallBloc::onRetry(const LocalRetryInstallationsEvent&, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    // Read only once the lock is held, since the run ahead may have changed the tasks.
    QList<LocalInstallTaskEntry> tasks = state().tasks();
    // Completed tasks stay as they are: completed and failed become completed and queued, and only
    // the second package is installed again. With no failed task, processQueued still does its
    // closing steps.
    installtasks::requeueFailed<LocalInstallFailed, LocalInstallQueued>(tasks);
    emit(state().copyWith(std::move(tasks)));
    co_await processQueued(emit);
}

QCoro::Task<void> LocalInstallBloc::onSkip(const LocalSkipInstallationsEvent&, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    QList<LocalInstallTaskEntry> tasks = state().tasks();
    installtasks::dropFailed<LocalInstallFailed>(tasks);
    emit(state().copyWith(std::move(tasks)));
}

QCoro::Task<void> LocalInstallBloc::onFinish(const LocalFinishInstallationEvent&, Emit& emit)
{
    const std::optional<installtasks::HeldLock> lock
        = co_await installtasks::lockWhileOpen(m_installLock, emit);
    if (!lock) {
        co_return;
    }
    auto clearDownloaded = emit.guard(m_aliasService->clearDownloadedOwnedAliasModels());
    co_await std::move(clearDownloaded);
    auto clearImported = emit.guard(m_aliasService->clearImportedOwnedAliasModels());
    co_await std::move(clearImported);
    emit(state().copyWith({}));
}

QCoro::Task<void> LocalInstallBloc::processQueued(Emit& emit)
{
    // A list of its own, taken before the loop, because each setTask below replaces the state it
    // was read from.
    const LocalCandidates queued = installtasks::queuedCandidates<LocalInstallQueued>(state().tasks());
    for (const auto& candidate : queued) {
        setTask(emit, candidate, LocalInstallStarted {});
        // Held back until the aliases are linked, so that no package shows as completed before
        // that.
        LocalInstallTask end;
        try {
            auto importing = emit.guard(importCandidate(candidate));
            // An import can fail in two ways: an unsuccessful result leaves only a text in the
            // task, while a thrown error is kept along with its text.
            const InstallResult result = co_await std::move(importing);
            // An unknown asset or meta type, or a failed check, installs nothing.
            end = isSuccess(result) ? LocalInstallTask(LocalInstallCompleted {})
                                    : LocalInstallTask(LocalInstallFailed { displayText(result) });
        } catch (const BlocClosedException&) {
            // Closing is no failure of the package: it ends the whole run, including the closing
            // steps after the loop.
            throw;
        } catch (...) {
            // The failure stays in its task, where the private install screen shows it.
            const std::exception_ptr error = std::current_exception();
            end = LocalInstallFailed { errorText(error), error };
        }
        // Each package's aliases are linked on their own, so that an alias document naming no
        // installed variant fails its package alone and the later packages are still linked.
        std::exception_ptr linkError;
        try {
            auto linking = emit.guard(m_aliasService->linkAndLoadAllImportedAliasModels());
            co_await std::move(linking);
        } catch (const BlocClosedException&) {
            throw;
        } catch (...) {
            linkError = std::current_exception();
        }
        // Also runs after a failed link, so that this package's models are not linked again with
        // the next one.
        auto clearing = emit.guard(m_aliasService->clearImportedOwnedAliasModels());
        co_await std::move(clearing);
        // A link error turns only a completed import into a failure. If the import had already
        // failed, its own error stays, being the earlier cause.
        if (linkError && std::holds_alternative<LocalInstallCompleted>(end)) {
            end = LocalInstallFailed { errorText(linkError), linkError };
        }
        setTask(emit, candidate, std::move(end));
    }
    // Once per run, after the last package and also when nothing was queued; the aliases are then
    // linked once more on the finalized install.
    auto finalizing = emit.guard(m_importInstallService->finalizeMapInstall());
    co_await std::move(finalizing);
    auto linking = emit.guard(m_aliasService->linkAndLoadAllImportedAliasModels());
    co_await std::move(linking);
    auto clearing = emit.guard(m_aliasService->clearImportedOwnedAliasModels());
    co_await std::move(clearing);
}

// Takes the pointer by value, so the coroutine owns a share of the candidate for as long as it is
// suspended.
QCoro::Task<InstallResult> LocalInstallBloc::importCandidate(std::shared_ptr<const LocalCandidate> candidate)
{
    // Held here: the holder may go while this waits.
    const std::shared_ptr<ContentInstallService> installService = m_importInstallService;
    const QString path = candidate->path;
    auto downloaded = std::make_shared<DownloadedInstallCandidate>(std::nullopt, std::nullopt, path);
    const QFileInfo info(path);
    // A file is extracted first, while a folder is already unpacked and is passed on as its own
    // source.
    if (info.isFile()) {
        co_return co_await installService->extractAndMovingWorker(std::move(downloaded));
    }
    if (info.isDir()) {
        co_return co_await installService->movingWorker(std::move(downloaded), path);
    }
    // Neither file nor folder, as when the package was removed before its turn. processQueued
    // catches this and puts the text into the task, and the next package still runs.
    throw SRException(QStringLiteral("Path does not exist: ") + path);
}

// Matches by pointer: a candidate queued twice has both entries changed, and one no longer in the
// list changes nothing.
void LocalInstallBloc::setTask(
    Emit& emit, const std::shared_ptr<const LocalCandidate>& candidate, LocalInstallTask task)
{
    emit(state().copyWith(installtasks::withTask(state().tasks(), candidate, task)));
}

} // namespace sonorell
