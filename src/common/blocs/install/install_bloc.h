#pragma once

#include "common/blocs/install/install_queue.h"
#include "common/json/json_fields.h"
#include "common/utils/file/capped_file.h"

#include <memory>

namespace sonorell {

class AsyncMutex;
class ContentInstallService;
class IAliasService;
class IUserPresetFileManager;
class SRIContentUpdateInfo;
class UniverseService;

// The application's install queue: installs the downloaded packages of a content update one at a
// time through the download configuration, keeps a task per package for the update pages, and
// imports preset files (the user preset folder, one shared preset file).
//
// Add, Start, Retry, Skip and Finish each hold the install lock from their start to their end, in
// arrival order: a second run would reset the folder the first unpacks into, and a Finish during a
// run would clear the alias models its packages still need. The preset imports do not take it.
class InstallBloc final : public InstallQueue {
public:
    static constexpr const char* kTypeName = "InstallBloc";
    // The largest shared preset file an import reads; the shared preset page offers no larger one.
    static constexpr qint64 kMaxSharedPresetFileSize = CappedFile::kMaxDocumentSize;

    InstallBloc(std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<ContentInstallService> downloadInstallService,
        std::shared_ptr<ContentInstallService> importInstallService,
        std::shared_ptr<UniverseService> universeService,
        std::shared_ptr<IUserPresetFileManager> userPresetFileManager,
        std::shared_ptr<AsyncMutex> installLock, std::shared_ptr<SRIContentUpdateInfo> updateInfo,
        QObject* parent = nullptr);
    ~InstallBloc() override;

    // The shared preset document as the import stores it: under the given id and name, its tags
    // without the factory category. Raises when it has no "preset" object or a tag is no text.
    static Json sharedPresetDocument(Json document, const QString& presetId, const QString& presetName);
    // Whether the import installs the document, as far as the file alone can tell: the alias ids
    // of older presets count as found, which only the back-end catalogue knows.
    static QCoro::Task<bool> acceptsSharedPreset(Json document);

    // The service in its import configuration, this holder's own.
    const std::shared_ptr<ContentInstallService>& importInstallService() const
    {
        return m_importInstallService;
    }

private:
    QCoro::Task<void> onAdd(const AddInstallCandidatesEvent& event, Emit& emit);
    QCoro::Task<void> onStart(const StartInstallationEvent& event, Emit& emit);
    QCoro::Task<void> onSkip(const SkipInstallationsEvent& event, Emit& emit);
    QCoro::Task<void> onRetry(const RetryInstallationsEvent& event, Emit& emit);
    QCoro::Task<void> onFinish(const FinishInstallationEvent& event, Emit& emit);
    QCoro::Task<void> onUserPresets(const UserPresetInstallationEvent& event, Emit& emit);
    QCoro::Task<void> onSharedPreset(const SharedPresetInstallationEvent& event, Emit& emit);

    // Registers the candidate's bookkeeping, installs its package and, once installed, its alias.
    QCoro::Task<void> installCandidate(std::shared_ptr<DownloadedInstallCandidate> candidate);
    // Installs the shared preset file; returns the new preset's id and its universe.
    QCoro::Task<std::pair<QString, QString>> importSharedPreset(QString presetPath, QString presetName);
    void setTask(Emit& emit, const std::shared_ptr<DownloadedInstallCandidate>& candidate, InstallTask task);

    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<ContentInstallService> m_downloadInstallService;
    std::shared_ptr<ContentInstallService> m_importInstallService;
    std::shared_ptr<UniverseService> m_universeService;
    std::shared_ptr<IUserPresetFileManager> m_userPresetFileManager;
    std::shared_ptr<AsyncMutex> m_installLock;
    // The developer progress log; none leaves it out.
    std::shared_ptr<SRIContentUpdateInfo> m_updateInfo;
};

} // namespace sonorell
