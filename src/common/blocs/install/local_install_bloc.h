#pragma once

#include "common/blocs/install/local_install_event.h"
#include "common/blocs/install/local_install_state.h"
#include "utils/bloc/bloc.h"

#include <memory>

namespace sonorell {

class AsyncMutex;
class ContentInstallService;
class IAliasService;

// The private install queue: installs the private packages one at a time through the import
// configuration and links each package's aliases right after it.
//
// Every event holds the install lock of the content install queue from its start to its end, in
// arrival order: both runs share the alias service's lists and the music-map table, and a Finish
// of one would clear the lists the other still needs.
class LocalInstallBloc final : public Bloc<LocalInstallEvents, LocalInstallState> {
public:
    static constexpr const char* kTypeName = "LocalInstallBloc";

    LocalInstallBloc(std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<ContentInstallService> importInstallService, std::shared_ptr<AsyncMutex> installLock,
        QObject* parent = nullptr);
    ~LocalInstallBloc() override;

    // The service in its import configuration, this holder's own.
    const std::shared_ptr<ContentInstallService>& importInstallService() const
    {
        return m_importInstallService;
    }

private:
    QCoro::Task<void> onStart(const LocalStartInstallationEvent& event, Emit& emit);
    QCoro::Task<void> onSkip(const LocalSkipInstallationsEvent& event, Emit& emit);
    QCoro::Task<void> onRetry(const LocalRetryInstallationsEvent& event, Emit& emit);
    QCoro::Task<void> onFinish(const LocalFinishInstallationEvent& event, Emit& emit);

    // Installs the queued candidates one after another, each followed by the linking of its
    // aliases (a package whose aliases cannot be linked fails); then finishes the maps and links
    // what else was queued.
    QCoro::Task<void> processQueued(Emit& emit);
    QCoro::Task<InstallResult> importCandidate(std::shared_ptr<const LocalCandidate> candidate);
    void setTask(Emit& emit, const std::shared_ptr<const LocalCandidate>& candidate, LocalInstallTask task);

    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<ContentInstallService> m_importInstallService;
    std::shared_ptr<AsyncMutex> m_installLock;
};

} // namespace sonorell
