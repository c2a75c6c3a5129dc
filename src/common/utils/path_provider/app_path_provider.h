#pragma once

#include "common/data_providers/initial_config/sr_initial_config.h"
#include "common/utils/path_provider/data_storage_location.h"
#include "common/utils/path_provider/i_app_path_provider.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class Preferences;
class PersistentStorage;

// Settles the three data folders at start-up (stored preferences, a pending relocation, a first
// installation with the initial configuration, or the defaults), carries out a pending
// relocation, and then answers every request for a data folder. One instance per process.
class SRAppPathProvider : public SRIAppPathProvider {
public:
    static constexpr const char* kTypeName = "SRAppPathProvider";
    static constexpr const char* kLogPrefix = "SR AppPathProvider";

    using InitialConfigReader = std::function<QCoro::Task<std::optional<SRInitialConfig>>()>;

    struct Dependencies {
        Preferences* preferences = nullptr; // Preferences::instance() at init when null
        PersistentStorage* persistentStorage = nullptr; // PersistentStorage::instance() when null
        SRDefaultDataPaths defaultPaths = SRDefaultDataPaths::platform();
        InitialConfigReader initialConfig; // SRInitialConfigHandler when unset
    };

    // Fails when an instance exists already.
    SRAppPathProvider();
    explicit SRAppPathProvider(Dependencies dependencies);
    ~SRAppPathProvider() override;
    SRAppPathProvider(const SRAppPathProvider&) = delete;
    SRAppPathProvider& operator=(const SRAppPathProvider&) = delete;

    // The one instance; fails with "_SRAppPathProvider not initialized before" when there is none.
    static SRAppPathProvider& instance();

    // Settles the folders and makes the top-level folder functions answer from them. Once only.
    QCoro::Task<void> init();

    QString getLocation(DataStorageLocationId id) const override;
    QCoro::Task<void> storeRelocationInformation(QString target) override;

    const SRDataStorageLocation& locations() const { return m_locations; }

private:
    QCoro::Task<bool> relocateIf(SRDataStorageLocation current);
    QCoro::Task<bool> relocate(SRDataStorageLocation current, QString target);
    QCoro::Task<void> determineLocations();
    QCoro::Task<void> writePathsToPreferences();
    SRDataStorageLocation initialConfigLocations(const SRInitialConfig& config) const;

    Dependencies m_deps;
    SRDataStorageLocation m_locations = SRDataStorageLocation::empty();
    SRDataStorageLocation m_preferencesStorageLocations = SRDataStorageLocation::empty();
    Preferences* m_preferences = nullptr;
    bool m_initialized = false;
    bool m_installedAsSource = false;
};

// Creates the provider, settles the folders and registers it as SRIAppPathProvider.
QCoro::Task<void> registerSRIAppPathProvider(SRAppPathProvider::Dependencies dependencies = {});

} // namespace sonorell
