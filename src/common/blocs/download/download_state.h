#pragma once

#include "common/blocs/download/download_task.h"
#include "utils/invocation_location/invocation_location.h"

#include <QList>
#include <QString>

#include <optional>
#include <source_location>

namespace sonorell {

enum class DownloadPhase { idle, confirmation, progress, completed, failed };

QString toString(DownloadPhase phase);

class DownloadBaseState : public SRBaseState {
protected:
    DownloadBaseState(const char* typeName, const std::source_location& creator)
        : SRBaseState(QStringLiteral("Bloc:DownloadBloc"), typeName, creator)
    {
    }
};

// The download phase: one task per candidate of the loaded plan, in insertion order, keyed by
// the candidate's identity.
class DownloadState final : public DownloadBaseState {
public:
    static constexpr const char* kTypeName = "DownloadState";

    explicit DownloadState(QList<DownloadTask> tasks = {}, qint64 totalSize = 0, bool isRequired = false,
        bool confirmed = false, bool cancelled = false, bool background = false,
        std::source_location creator = std::source_location::current());

    const QList<DownloadTask>& tasks() const { return m_tasks; }
    qint64 totalSize() const { return m_totalSize; }
    bool isRequired() const { return m_isRequired; }
    bool confirmed() const { return m_confirmed; }
    bool cancelled() const { return m_cancelled; }
    bool background() const { return m_background; }
    DownloadPhase phase() const;

    // The candidate's task, when the state has one.
    const DownloadTask* taskOf(const DownloadCandidate* candidate) const;

    // The given fields replaced. Download states change with every progress step: the observer
    // leaves them out of the log.
    DownloadState copyWith(std::optional<QList<DownloadTask>> tasks = std::nullopt,
        std::optional<bool> confirmed = std::nullopt, std::optional<bool> cancelled = std::nullopt,
        std::optional<bool> background = std::nullopt) const;

    QString toString() const;

private:
    QList<DownloadTask> m_tasks;
    qint64 m_totalSize;
    bool m_isRequired;
    bool m_confirmed;
    bool m_cancelled;
    bool m_background;
};

} // namespace sonorell
