#pragma once

#include "platform/secure_store/i_secure_key_value_store.h"
#include "common/data_providers/persistent_storage/storage_implementation.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Flags and small values in the operating system's protected per-user store. Values are texts:
// booleans "true"/"false", integers decimal. Nothing here logs a value: the store also holds
// passwords and tokens.
class PersistentStorage {
public:
    static constexpr const char* kTypeName = "PersistentStorage";

    explicit PersistentStorage(std::shared_ptr<ISecureKeyValueStore> storage);

    // The process-wide store on the platform's secret store, created at its first use.
    static PersistentStorage& instance();

    // Strict: a missing or empty value is false, "true"/"false" parse, anything else is a
    // FormatException.
    QCoro::Task<bool> readBool(QString key);
    QCoro::Task<void> writeBool(QString key, bool value);
    QCoro::Task<QString> readString(QString key);
    QCoro::Task<void> writeString(QString key, QString value);
    // 64 bits wide: "appUtilStartDateTime" holds milliseconds since 1970.
    QCoro::Task<qint64> readInt(QString key);
    QCoro::Task<void> writeInt(QString key, qint64 value);
    QCoro::Task<void> deleteKey(QString key);
    QCoro::Task<bool> containsKey(QString key);

    QCoro::Task<bool> createBoolIfNotExisting(QString key);
    QCoro::Task<void> createIntIfNotExisting(QString key, qint64 value);
    QCoro::Task<void> createStringIfNotExisting(QString key);

    // Lenient flag loaders: one read, exactly "true" is true, nothing stored gives the default.
    QCoro::Task<bool> loadDevMenuState();
    QCoro::Task<void> saveDevMenuState(bool value);
    QCoro::Task<bool> loadUseAlternativeFormula8();
    QCoro::Task<void> saveUseAlternativeFormula8(bool value);
    QCoro::Task<bool> loadForceStandardLayout();
    QCoro::Task<void> saveForceStandardLayout(bool value);
    QCoro::Task<bool> loadShowCompactSliders();
    QCoro::Task<void> saveShowCompactSliders(bool value);
    QCoro::Task<bool> loadEnablePulsatingPlayButton();
    QCoro::Task<void> saveEnablePulsatingPlayButton(bool value);
    QCoro::Task<bool> loadPreferPrivateAssets();
    QCoro::Task<void> savePreferPrivateAssets(bool value);
    QCoro::Task<bool> loadUseOldColorPalette();
    QCoro::Task<void> saveUseOldColorPalette(bool value);
    QCoro::Task<bool> loadSceneBlurEnabled();
    QCoro::Task<void> saveSceneBlurEnabled(bool value);
    QCoro::Task<bool> loadAutoContentUpdateCheckEnabled();
    QCoro::Task<void> saveAutoContentUpdateCheckEnabled(bool value);

    static QString boolText(bool value);
    static bool parseBoolStrict(const QString& key, const QString& text);
    static qint64 parseIntStrict(const QString& key, const QString& text);

private:
    QCoro::Task<bool> loadFlag(QString key, bool whenMissing);
    QCoro::Task<void> saveFlag(QString key, bool value);

    StorageImplementation m_storage;
};

} // namespace sonorell
