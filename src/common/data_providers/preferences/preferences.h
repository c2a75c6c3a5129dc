#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace sonorell {

// The plain (unprotected) settings and small pieces of state. A JSON file holds every entry;
// reads come from the cached view, each write updates the view at once and then rewrites the
// file atomically. Secrets and developer switches live in the secure store instead.
class Preferences {
public:
    static constexpr const char* kTypeName = "Preferences";
    // Entries of the older store carry this prefix in the same file.
    static constexpr const char* kLegacyKeyPrefix = "sonorell.";
    static constexpr const char* kMigrationCompletedKey = "migrationCompleted";
    // A file larger than this is not preferences but damage.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // `endProcess` ends the program after a failed load; by default it quits the event loop.
    explicit Preferences(QString backingFilePath = defaultBackingFilePath(), std::function<void()> endProcess = {});
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The loaded instance; throws before a load has completed.
    static Preferences& instance();
    static QString defaultBackingFilePath();
    const QString& backingFilePath() const { return m_backingFilePath; }

    // Reads the file, migrates the legacy entries once and publishes this object. On failure
    // the unreadable file is moved aside, the error logged, the process ended, and a
    // PreferencesLoadException thrown so that start-up stops here.
    QCoro::Task<void> load();

    // Generic access with the key texts.
    bool containsKey(const QString& key) const;
    std::optional<QString> getValue(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    QCoro::Task<void> setValue(QString key, QString value);
    QCoro::Task<void> setBool(QString key, bool value);
    QCoro::Task<void> setInt(QString key, qint64 value);
    QCoro::Task<void> setReal(QString key, double value);
    // Every entry of the cached view with its JSON value, in the stored order.
    nlohmann::ordered_json entries() const;
    QCoro::Task<void> remove(QString key);

    std::optional<QString> selectedOrrinEnvironment() const;
    QCoro::Task<void> setSelectedOrrinEnvironment(QString value);
    bool hasInstalledOnce() const;
    bool hasInstalledOnceExists() const;
    QCoro::Task<void> setHasInstalledOnce(bool value);
    bool isDataStorageRelocate() const;
    QCoro::Task<void> setIsDataStorageRelocate(bool value);
    std::optional<int> schemaVersion() const;
    QCoro::Task<void> setSchemaVersion(int value);
    std::optional<bool> demoContentDownloaded() const;
    QCoro::Task<void> setDemoContentDownloaded(bool value);
    int appOpenCount() const;
    QCoro::Task<void> setAppOpenCount(int value);
    std::optional<QString> firstAppOpenDate() const;
    QCoro::Task<void> setFirstAppOpenDate(QString value);
    std::optional<QString> isDefaultConfigUpdated() const;
    QCoro::Task<void> setDefaultConfigUpdated();
    std::optional<QString> tosVersion() const;
    QCoro::Task<void> setTosVersion();
    bool tosAccepted() const;
    QCoro::Task<void> setTosAccepted();
    std::optional<QString> snapshot() const;
    bool hasSnapshot() const;
    QCoro::Task<void> setSnapshot(QString value);
    std::optional<QString> selectedSkin() const;
    QCoro::Task<void> setSelectedSkin(QString value);
    std::optional<QString> deeplinkPresetProductionCode() const;
    QCoro::Task<void> setDeeplinkPresetProductionCode(QString value);
    QCoro::Task<void> setDeeplinkPreset(QString value);
    std::optional<QString> deeplinkSkinProductionCode() const;
    QCoro::Task<void> setDeeplinkSkinProductionCode(QString value);
    QCoro::Task<void> setDeeplinkSkin(QString value);
    std::optional<int> deeplinkSceneIndex() const;
    QCoro::Task<void> setSceneIndex(int value);
    std::optional<QString> deeplinkSceneName() const;
    QCoro::Task<void> setSceneName(QString value);

    QCoro::Task<void> deleteDeeplinkPresetAliasId();
    QCoro::Task<void> deleteDeeplinkPresetProductionCode();
    QCoro::Task<void> deleteDeeplinkSkin();
    QCoro::Task<void> deleteDeeplinkSkinProductionCode();
    QCoro::Task<void> deleteSceneIndex();
    QCoro::Task<void> deleteSceneName();

    // Forgets the published instance; tests only.
    static void resetInstanceForTesting();

private:
    nlohmann::ordered_json readBackingFile() const;
    void writeBackingFile() const;
    void migrateLegacyEntries();
    void clearLegacyEntries();
    QString moveBackingFileAside() const;
    void handleLoadFailure(const std::exception_ptr& error);
    const nlohmann::ordered_json* entry(const QString& key) const;
    // The entry when it holds the expected type; otherwise nothing, with one warning per key.
    const nlohmann::ordered_json* typedEntry(
        const QString& key, bool (*hasType)(const nlohmann::ordered_json&), const char* expected) const;
    QCoro::Task<void> store(QString key, nlohmann::ordered_json value);

    QString m_backingFilePath;
    std::function<void()> m_endProcess;
    // The cached view; null until loaded.
    nlohmann::ordered_json m_preferences;
    // Keys whose wrong-typed value was already reported.
    mutable QSet<QString> m_reportedWrongTypes;
};

} // namespace sonorell
