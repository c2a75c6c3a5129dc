/*
 * Takes the map candidates of a sync plan through download and install, refreshes the music map
 * repository and gives back a plan of the remaining candidates. Both rounds work alike: a wait on
 * the holder's states is set up, the event is added, and the awaited state is then read task by
 * task. Maps that fail are collected by name and reported while the others go on; a holder that
 * closes during its round makes the run throw. At the end, a holder that is not idle gets its
 * finishing event.
 */
#include "common/services/download/sr_map_downloader.h"

#include "common/blocs/download/download_bloc.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/repositories/locsit_music/i_locsit_music_repository.h"
#include "utils/bloc/state_wait.h"
#include "utils/logger/logger.h"

#include <QStringList>

#include <algorithm>

namespace sonorell {

namespace {

void log(const QString& text)
{
    Logger().info(LogModule::srmapDownload, text);
}

// The presence of the tag key decides; its priority value is not looked at here.
bool isMapCandidate(const DownloadCandidate& candidate)
{
    return candidate.alias().tagItemList().containsKey(SRAliasTag::srmapPriority);
}

// Failed and canceled count as ended too; otherwise one broken transfer would keep the wait in
// download() from finishing.
bool hasEnded(const DownloadTask& task)
{
    return std::holds_alternative<DownloadCompleted>(task) || std::holds_alternative<DownloadFailed>(task)
        || std::holds_alternative<DownloadCanceled>(task);
}

// Every candidate has a task that has ended. A second candidate of one hash only gets its task
// when the first one's transfer ends, so a state can show the first ended and the second absent.
bool allEnded(const DownloadState& state, const DownloadCandidates& candidates)
{
    return std::all_of(candidates.cbegin(), candidates.cend(), [&state](const auto& candidate) {
        const DownloadTask* task = state.taskOf(candidate.get());
        return task != nullptr && hasEnded(*task);
    });
}

// The exception is handed to the handler and not thrown, so the caller carries on with the maps
// that worked. For maps A and B the text reads "SRMap: download failed for: A, B".
void reportFailedMaps(const QString& step, const QStringList& names)
{
    const QString text = QStringLiteral("SRMap: ") + step + QStringLiteral(" failed for: ")
        + names.join(QStringLiteral(", "));
    Logger().warning(LogModule::srmapDownload, text);
    SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(text)), text);
}

} // namespace

SRMapDownloader::SRMapDownloader(std::shared_ptr<ILocSitMusicRepository> musicMaps)
    : m_musicMaps(std::move(musicMaps))
{
}

QCoro::Task<std::shared_ptr<AssetSyncPlan>> SRMapDownloader::download(
    DownloadBloc& downloads, InstallQueue& installs, std::shared_ptr<AssetSyncPlan> plan)
{
    DownloadCandidates maps;
    DownloadCandidates others;
    for (const auto& candidate : plan->downloadCandidates) {
        (isMapCandidate(*candidate) ? maps : others) << candidate;
    }
    // Without maps the same plan object goes back: no event is sent and nothing is refreshed.
    if (maps.isEmpty()) {
        co_return plan;
    }
    QStringList names;
    for (const auto& candidate : maps) {
        names << candidate->alias().name();
    }
    log(QStringLiteral("SRMap: SRMaps to download: ") + names.join(QStringLiteral(", ")));
    log(QStringLiteral("SRMap: Dispatching StartDownloadsEvent for ") + QString::number(maps.size())
        + QStringLiteral(" SRMap assets"));

    // Subscribed before the event is sent, so that no state of this run is missed.
    auto downloaded
        = waitForState(downloads, [maps](const DownloadState& state) { return allEnded(state, maps); });
    // The predicate above holds its own copy of maps, so it can be evaluated for later states
    // whatever happens to this list.
    downloads.add(StartDownloadsEvent(maps, static_cast<int>(maps.size())));
    const std::optional<DownloadState> ended = co_await std::move(downloaded);
    if (!ended.has_value()) {
        throw SRException(QStringLiteral("SRMap: download state holder closed during the map download"));
    }

    DownloadedInstallCandidates candidates;
    QStringList failedDownloads;
    for (const auto& candidate : maps) {
        const DownloadTask* task = ended->taskOf(candidate.get());
        // The awaited state satisfied allEnded, so there is a task for each map. A failed or
        // canceled one makes get_if return null and lands in the failed names.
        if (const auto* completed = std::get_if<DownloadCompleted>(task)) {
            candidates << DownloadedInstallCandidate::fromDownloaded(*completed);
        } else {
            failedDownloads << candidate->alias().name();
        }
    }
    if (!failedDownloads.isEmpty()) {
        reportFailedMaps(QStringLiteral("download"), failedDownloads);
    }

    // When no download completed, the install round is skipped, but the refresh and the finishing
    // events below still follow.
    if (!candidates.isEmpty()) {
        log(QStringLiteral("SRMap: Install candidates dispatched to installBloc"));
        auto installed = waitForState(installs, [](const InstallState& state) {
            return state.phase() == InstallPhase::completed || state.phase() == InstallPhase::failed;
        });
        installs.add(AddInstallCandidatesEvent(candidates, true));
        const std::optional<InstallState> done = co_await std::move(installed);
        if (!done.has_value()) {
            throw SRException(QStringLiteral("SRMap: install state holder closed during the map install"));
        }
        QStringList failedInstalls;
        for (const auto& candidate : candidates) {
            const InstallTask* task = done->taskOf(candidate.get());
            // A missing task counts as a failed install, just like one that ended in another way.
            if (task == nullptr || !std::holds_alternative<InstallCompleted>(*task)) {
                // The alias model can be null; the file path then names the candidate in the
                // report.
                failedInstalls << (candidate->aliasModel ? candidate->aliasModel->name()
                                                         : candidate->filePath);
            }
        }
        if (!failedInstalls.isEmpty()) {
            reportFailedMaps(QStringLiteral("install"), failedInstalls);
        }
    }

    log(QStringLiteral("SRMap: Installation completed"));
    co_await m_musicMaps->refresh();

    // The phase is read afresh because the install round may have been skipped.
    if (installs.state().phase() != InstallPhase::idle) {
        log(QStringLiteral("SRMap: Finish install"));
        installs.add(FinishInstallationEvent());
    }
    if (downloads.state().phase() != DownloadPhase::idle) {
        log(QStringLiteral("SRMap: Finish download."));
        downloads.add(ReleasePlanEvent());
    }

    // The caller's plan is left unmodified. The byte total is summed from the remaining candidates
    // alone: with a map of 5 bytes and others of 10 and 20, it grows by 30.
    auto rest = std::make_shared<AssetSyncPlan>();
    rest->downloadCandidates = others;
    for (const auto& candidate : others) {
        rest->totalBytes += candidate->size();
    }
    rest->aliasesToDelete = plan->aliasesToDelete;
    co_return rest;
}

} // namespace sonorell
