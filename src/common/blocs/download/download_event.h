/*
 * Defines the requests that drive the download phase, gathered in the DownloadEvents variant from
 * which the holder picks a handler by type. In the usual course a plan is loaded, a start confirms
 * and downloads it, cancel, skip and retry act on its tasks, and a release empties the state. The
 * events only carry data; their effects lie in the holder's handlers.
 */
#pragma once

#include "common/services/download/asset_sync_plan.h"
#include "common/services/download/download_candidate.h"
#include "utils/invocation_location/invocation_location.h"

#include <memory>
#include <source_location>
#include <variant>

namespace sonorell {

// Common base that gives the events one source name. The constructor is protected, so only the
// concrete events can be created.
class DownloadEvent : public SRBaseEvent {
protected:
    // creator is handed down by the derived event; calling current() here would name this header
    // instead of the sender.
    DownloadEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:DownloadBloc"), typeName, creator)
    {
    }
};

// Shows the plan's candidates, sorted by alias name, for confirmation. The plan's list is
// sorted in place, so that later readers see the same order.
class LoadPlanEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "LoadPlanEvent";
    // The default argument is evaluated where the constructor is called, so creator is the place
    // that made the event. The other events rely on the same rule.
    LoadPlanEvent(std::shared_ptr<AssetSyncPlan> plan, bool isRequired,
        std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
        , plan(std::move(plan))
        , isRequired(isRequired)
    {
    }
    // Must not be null, as the handler reads it without a check. It is not const because the
    // handler sorts its candidates.
    std::shared_ptr<AssetSyncPlan> plan;
    // Passed on unchanged into the download state.
    bool isRequired;
};

// Replaces the state with an empty one. It does not stop transfers; that takes a
// CancelDownloadsEvent.
class ReleasePlanEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "ReleasePlanEvent";
    explicit ReleasePlanEvent(std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
    {
    }
};

// Downloads the candidates, batchSize at a time, each batch after the previous one ended.
class StartDownloadsEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "StartDownloadsEvent";
    StartDownloadsEvent(DownloadCandidates candidates, int batchSize,
        std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
        , candidates(std::move(candidates))
        , batchSize(batchSize)
    {
    }
    // Need not be the whole plan: a retry passes just the failed candidates. They should be the
    // same objects as in the plan, since tasks are matched by candidate address.
    DownloadCandidates candidates;
    // The most transfers one start runs side by side. Values below 1 count as 1, so 0 downloads
    // one at a time.
    int batchSize;
};

// Marks tasks that have neither completed nor failed as cancelled and cancels the manager, so that
// no further batch starts.
class CancelDownloadsEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "CancelDownloadsEvent";
    explicit CancelDownloadsEvent(std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
    {
    }
};

// Drops the failed tasks from the list and leaves the others as they are.
class SkipDownloadsEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "SkipDownloadsEvent";
    explicit SkipDownloadsEvent(std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
    {
    }
};

// Puts the failed tasks back in the queue and, if there are any, starts them through a new
// StartDownloadsEvent. Cancelled tasks are not retried.
class RetryDownloadsEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "RetryDownloadsEvent";
    explicit RetryDownloadsEvent(
        int batchSize, std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
        , batchSize(batchSize)
    {
    }
    // Handed on to that start event, with the same lower limit of 1.
    int batchSize;
};

// Changes only the background flag in the state; running downloads carry on.
class MoveToBackground final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "MoveToBackground";
    explicit MoveToBackground(
        bool background = true, std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
        , background(background)
    {
    }
    // False takes the flag back, just as ClearBackgroundFlagEvent does.
    bool background;
};

class ClearBackgroundFlagEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "ClearBackgroundFlagEvent";
    explicit ClearBackgroundFlagEvent(std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
    {
    }
};

// Registered by the holder without behaviour; nothing sends them.
class StartDownloadEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "StartDownloadEvent";
    explicit StartDownloadEvent(std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
    {
    }
};

class RetryDownloadEvent final : public DownloadEvent {
public:
    static constexpr const char* kTypeName = "RetryDownloadEvent";
    explicit RetryDownloadEvent(std::source_location creator = std::source_location::current())
        : DownloadEvent(kTypeName, creator)
    {
    }
};

using DownloadEvents = std::variant<LoadPlanEvent, ReleasePlanEvent, StartDownloadsEvent,
    CancelDownloadsEvent, SkipDownloadsEvent, RetryDownloadsEvent, MoveToBackground, ClearBackgroundFlagEvent,
    StartDownloadEvent, RetryDownloadEvent>;

} // namespace sonorell
