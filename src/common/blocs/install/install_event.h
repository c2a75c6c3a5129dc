/*
 * Defines the messages that drive the application's install queue, one class per request, and
 * gathers them in one variant. A concrete event hands its own type name and the place where it was
 * created through InstallEvent to SRBaseEvent. Two of them also carry data, the candidate batch
 * and the shared preset file; the rest are bare signals. A new event has to join InstallEvents at
 * the end, since the queue type is built on that variant.
 */
#pragma once

#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <source_location>
#include <variant>

namespace sonorell {

// The protected constructor leaves creation to the derived events, which all share this one group
// label and differ by type name.
class InstallEvent : public SRBaseEvent {
protected:
    InstallEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:InstallBloc"), typeName, creator)
    {
    }
};

// Replaces the queue by one task per candidate; with startImmediately the caller has confirmed
// and the installation starts at once, otherwise the queue waits for the user.
class AddInstallCandidatesEvent final : public InstallEvent {
public:
    static constexpr const char* kTypeName = "AddInstallCandidatesEvent";
    // The default for creator is evaluated at the call, so it records the code that raised the
    // event; a forwarding helper has to pass its own caller's location. In the constructor body,
    // candidates would name the moved-from parameter and not the member.
    AddInstallCandidatesEvent(DownloadedInstallCandidates candidates, bool startImmediately,
        std::source_location creator = std::source_location::current())
        : InstallEvent(kTypeName, creator)
        , candidates(std::move(candidates))
        , startImmediately(startImmediately)
    {
    }
    DownloadedInstallCandidates candidates;
    bool startImmediately;
};

// Carries no candidates: it starts what an earlier AddInstallCandidatesEvent left waiting.
class StartInstallationEvent final : public InstallEvent {
public:
    static constexpr const char* kTypeName = "StartInstallationEvent";
    // Explicit, because the defaulted parameter would otherwise let a source_location convert
    // silently into an event.
    explicit StartInstallationEvent(std::source_location creator = std::source_location::current())
        : InstallEvent(kTypeName, creator)
    {
    }
};

// Handled under the install lock, so a skip raised during a run takes effect after it.
class SkipInstallationsEvent final : public InstallEvent {
public:
    static constexpr const char* kTypeName = "SkipInstallationsEvent";
    explicit SkipInstallationsEvent(std::source_location creator = std::source_location::current())
        : InstallEvent(kTypeName, creator)
    {
    }
};

// Names no candidate, so a retry cannot be aimed at one package.
class RetryInstallationsEvent final : public InstallEvent {
public:
    static constexpr const char* kTypeName = "RetryInstallationsEvent";
    explicit RetryInstallationsEvent(std::source_location creator = std::source_location::current())
        : InstallEvent(kTypeName, creator)
    {
    }
};

// Ends a run: post-installation work, the alias caches cleared, the queue emptied.
class FinishInstallationEvent final : public InstallEvent {
public:
    static constexpr const char* kTypeName = "FinishInstallationEvent";
    explicit FinishInstallationEvent(std::source_location creator = std::source_location::current())
        : InstallEvent(kTypeName, creator)
    {
    }
};

// Handled without the install lock, so it may overlap a package run.
class UserPresetInstallationEvent final : public InstallEvent {
public:
    static constexpr const char* kTypeName = "UserPresetInstallationEvent";
    explicit UserPresetInstallationEvent(std::source_location creator = std::source_location::current())
        : InstallEvent(kTypeName, creator)
    {
    }
};

class SharedPresetInstallationEvent final : public InstallEvent {
public:
    static constexpr const char* kTypeName = "SharedPresetInstallationEvent";
    SharedPresetInstallationEvent(QString presetPath, QString presetName,
        std::source_location creator = std::source_location::current())
        : InstallEvent(kTypeName, creator)
        , presetPath(std::move(presetPath))
        , presetName(std::move(presetName))
    {
    }
    // A path or a file URI of the received preset file.
    QString presetPath;
    // The display name the user chose.
    QString presetName;
};

using InstallEvents = std::variant<AddInstallCandidatesEvent, StartInstallationEvent, SkipInstallationsEvent,
    RetryInstallationsEvent, FinishInstallationEvent, UserPresetInstallationEvent,
    SharedPresetInstallationEvent>;

} // namespace sonorell
