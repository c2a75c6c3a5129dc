#pragma once

#include "common/data_providers/preset_data/i_preset_data_data_provider.h"
#include "common/models/meta/meta_enum.h"
#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/services/content_install_service/i_finalizable_install_worker.h"
#include "common/services/content_install_service/i_install_worker.h"
#include "common/services/content_install_service/install_result.h"
#include "common/services/content_install_service/meta_asset_handler.h"
#include "common/services/content_install_service/orrin_alias_code_lookup.h"
#include "common/services/file_extractor/file_extractor.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLockFile;
class QTemporaryDir;

namespace sonorell {

// Installs one content package at a time: unpacks a zip into a temporary folder of its own, finds
// the package's container document and hands the package to the worker of its kind, then to the
// always-run worker. Meta packages go to the meta asset handler.
class ContentInstallService {
public:
    static constexpr const char* kTypeName = "ContentInstallService";

    // The workers of one configuration; they belong to this service alone.
    struct Workers {
        std::shared_ptr<IInstallWorker> global;
        std::shared_ptr<IInstallWorker> music;
        std::shared_ptr<IInstallWorker> local;
        std::shared_ptr<IInstallWorker> sound;
        std::shared_ptr<IInstallWorker> preset;
        std::shared_ptr<IInstallWorker> skin;
        std::shared_ptr<IFinalizableInstallWorker> musicMap;
        std::shared_ptr<IInstallWorker> config;
        std::shared_ptr<IInstallWorker> universe;
        std::shared_ptr<IInstallWorker> alwaysRun;
    };

    ContentInstallService(std::shared_ptr<const FileExtractor> fileExtractor,
        std::shared_ptr<IPresetDataDataProvider> presetDataProvider, Workers workers);
    // Removes the temporary folder, as a reset does.
    ~ContentInstallService();

    ContentInstallService(const ContentInstallService&) = delete;
    ContentInstallService& operator=(const ContentInstallService&) = delete;

    // Unpacks the candidate's zip into a package folder named after it and installs that folder.
    // The folder is removed afterwards; when an error propagates it stays until reset().
    QCoro::Task<InstallResult> extractAndMovingWorker(std::shared_ptr<DownloadedInstallCandidate> candidate);
    // Installs an unpacked package folder.
    QCoro::Task<InstallResult> movingWorker(
        std::shared_ptr<DownloadedInstallCandidate> candidate, QString folder);
    // Once after the last package of a run.
    QCoro::Task<void> finalizeMapInstall();
    // Installs a user preset document, its legacy alias ids upgraded through the back-end catalogue.
    QCoro::Task<void> installUserPresetFromDocument(QString file);
    // A production code for a back-end alias id; nothing or an empty text when there is none.
    using AliasCodeResolver = std::function<QCoro::Task<std::optional<QString>>(std::int64_t aliasId)>;
    // A user preset document as the install reads it: its legacy alias ids upgraded through
    // `resolver`, then read. Raises what the upgrade or the reader raise.
    static QCoro::Task<PresetData> readUserPresetDocument(Json document, AliasCodeResolver resolver);
    // Removes this service's temporary folder with everything in it. Never throws.
    void reset();

    // The folder this service unpacks into; none before the first zip and after a reset.
    std::optional<QString> temporaryRoot() const;

private:
    // At the first unpacking after construction or a reset, what earlier runs left in the
    // temporary folder goes first (a killed run's unpacked packages); running services' stay.
    QCoro::Task<QString> ensureTemporaryRoot();
    QCoro::Task<InstallResult> dispatch(AssetType assetType,
        std::shared_ptr<DownloadedInstallCandidate> candidate, QString packageName, QString srassetFile,
        QStringList subFiles, Json srassetJson);
    QCoro::Task<InstallResult> installWithKindWorker(std::shared_ptr<IInstallWorker> worker,
        std::shared_ptr<DownloadedInstallCandidate> candidate, QString packageName, QString srassetFile,
        QStringList subFiles);
    QCoro::Task<std::optional<QString>> resolveAliasProductionCodeViaOrrinQuery(std::int64_t aliasId);

    std::shared_ptr<const FileExtractor> m_fileExtractor;
    std::shared_ptr<IPresetDataDataProvider> m_presetDataProvider;
    Workers m_workers;
    MetaAssetHandler m_metaAssetHandler;
    OrrinAliasCodeLookup m_catalogue;
    // Below the program's cache folder, unpredictably named and private to this instance, so
    // that no other user and no other service can plant or remove what it unpacks.
    std::shared_ptr<QTemporaryDir> m_temporaryRoot;
    // Held beside the root while it lives, so that the leftover sweep of another service or
    // program tells it from what a killed run left.
    std::shared_ptr<QLockFile> m_temporaryRootLock;
};

} // namespace sonorell
