#pragma once

#include "common/blocs/install/install_task.h"
#include "utils/invocation_location/invocation_location.h"

#include <QList>
#include <QString>

#include <optional>
#include <source_location>

namespace sonorell {

enum class InstallPhase { idle, confirmation, progress, completed, failed };

QString toString(InstallPhase phase);

// The outcome of the last shared preset import.
struct LocalInstallStatus {
    bool installed = false;
    bool failed = false;
    std::optional<QString> universe {};
    std::optional<QString> presetName {};
    std::optional<QString> presetId {};
    // How many shared preset imports have ended: tells a new outcome from an equal earlier one.
    int importCount = 0;

    LocalInstallStatus copyWith(bool newInstalled, std::optional<QString> newPresetName,
        std::optional<bool> newFailed = std::nullopt, std::optional<QString> newUniverse = std::nullopt,
        std::optional<QString> newPresetId = std::nullopt) const;
};

class InstallBaseState : public SRBaseState {
protected:
    InstallBaseState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:InstallBloc"), typeName, creator)
    {
    }
};

// The install queue: one task per candidate, in the order they were queued (the order of
// installation), keyed by the candidate's identity.
class InstallState final : public InstallBaseState {
public:
    static constexpr const char* kTypeName = "InstallState";

    explicit InstallState(QList<InstallTaskEntry> tasks = {}, bool isConfirmed = false,
        LocalInstallStatus localInstall = {}, std::source_location creator = std::source_location::current());

    const QList<InstallTaskEntry>& tasks() const { return m_tasks; }
    bool isConfirmed() const { return m_isConfirmed; }
    const LocalInstallStatus& localInstall() const { return m_localInstall; }
    InstallPhase phase() const;

    // The candidate's task, when the state has one.
    const InstallTask* taskOf(const DownloadedInstallCandidate* candidate) const;

    InstallState copyWith(std::optional<QList<InstallTaskEntry>> tasks = std::nullopt,
        std::optional<bool> isConfirmed = std::nullopt,
        std::optional<LocalInstallStatus> localInstall = std::nullopt) const;

    QString toString() const;

private:
    QList<InstallTaskEntry> m_tasks;
    bool m_isConfirmed;
    LocalInstallStatus m_localInstall;
};

} // namespace sonorell
