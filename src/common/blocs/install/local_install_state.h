#pragma once

#include "common/blocs/install/install_state.h"
#include "common/blocs/install/local_install_task.h"

namespace sonorell {

// The private install queue: one task per candidate in the order they were queued, keyed by the
// candidate's identity. There is no confirmation step.
class LocalInstallState final : public SRBaseState {
public:
    static constexpr const char* kTypeName = "LocalInstallState";

    explicit LocalInstallState(QList<LocalInstallTaskEntry> tasks = {},
        std::source_location creator = std::source_location::current());

    const QList<LocalInstallTaskEntry>& tasks() const { return m_tasks; }
    InstallPhase phase() const;

    // The candidate's task, when the state has one.
    const LocalInstallTask* taskOf(const LocalCandidate* candidate) const;

    LocalInstallState copyWith(QList<LocalInstallTaskEntry> tasks) const;

    QString toString() const;

private:
    QList<LocalInstallTaskEntry> m_tasks;
};

} // namespace sonorell
