/*
 * Keeps settings in one JSON object in memory and writes the whole object to its file on every
 * change. load has to succeed first: it reads the file, moves old prefixed entries to their plain
 * names and only then publishes the object for instance. The typed getters go through typedEntry,
 * which treats a value of the wrong type as absent, and some named getters add a default. Setters
 * go through store and deletions through remove; both change the view before writing. A failed
 * load empties the view, sets the file aside, logs and ends the process.
 */
#include "common/data_providers/preferences/preferences.h"

#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/storage_exceptions.h"
#include "common/json/json_fields.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace sonorell {

namespace {

Preferences* g_instance = nullptr;

// These texts are the names in the file. They also have to equal the old names without the prefix,
// because migration only cuts the prefix off.
const QString kSelectedOrrinEnvironment = QStringLiteral("selectedOrrinEnvironment");
const QString kHasInstalledOnce = QStringLiteral("hasInstalledOnce");
const QString kRelocateDataStorage = QStringLiteral("relocateDataStorage");
const QString kSchemaVersion = QStringLiteral("schemaVersion");
const QString kDemoDownloaded = QStringLiteral("demoDownloaded");
const QString kAppOpenCount = QStringLiteral("appOpenCount");
const QString kFirstAppOpenDate = QStringLiteral("firstAppOpenDate");
const QString kDefaultConfigUpdated = QStringLiteral("defaultConfigUpdated");
const QString kTosVersion = QStringLiteral("tosVersion");
const QString kTosAccepted = QStringLiteral("tosAccepted");
const QString kSnapshot = QStringLiteral("snapshot");
const QString kSelectedSkin = QStringLiteral("selectedSkin");
const QString kDeeplinkPreset = QStringLiteral("deeplinkPreset");
const QString kDeeplinkPresetProductionCode = QStringLiteral("deeplinkPresetProductionCode");
const QString kDeeplinkSkin = QStringLiteral("deeplinkSkin");
const QString kDeeplinkSkinProductionCode = QStringLiteral("deeplinkSkinProductionCode");
const QString kDeeplinkSceneIndex = QStringLiteral("deeplinkSceneIndex");
const QString kDeeplinkSceneName = QStringLiteral("deeplinkSceneName");

std::string utf8(const QString& text) { return text.toStdString(); }

bool isLegacyKey(const std::string& key)
{
    return key.starts_with(Preferences::kLegacyKeyPrefix);
}

// The value types the older store could hold: booleans, integers, reals, texts, lists of texts.
bool isMigratable(const Json& value)
{
    if (value.is_boolean() || value.is_number() || value.is_string()) {
        return true;
    }
    if (!value.is_array()) {
        return false;
    }
    // An empty list passes, as all_of is true for no items. Null, objects and mixed lists do not
    // migrate, and clearLegacyEntries then drops them.
    return std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); });
}

bool isText(const Json& value)
{
    return value.is_string();
}
bool isBoolean(const Json& value)
{
    return value.is_boolean();
}
bool isInteger(const Json& value)
{
    return value.is_number_integer();
}

// The program cannot run without its preferences: end it the way every exit goes.
void quitEventLoop() { startDetached(Util::killApp()); }

} // namespace

// Reads nothing yet; the view stays null until load. An empty endProcess is replaced by
// quitEventLoop, so m_endProcess can be called without a check.
Preferences::Preferences(QString backingFilePath, std::function<void()> endProcess)
    : m_backingFilePath(std::move(backingFilePath)),
      m_endProcess(endProcess ? std::move(endProcess) : std::function<void()>(quitEventLoop))
{
}

Preferences::~Preferences()
{
    // A different object may have been published since, and its pointer has to stay.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

Preferences& Preferences::instance()
{
    if (g_instance == nullptr) {
        throw PlainException(QStringLiteral("Preferences instance has not been created yet."));
    }
    return *g_instance;
}

void Preferences::resetInstanceForTesting() { g_instance = nullptr; }

QString Preferences::defaultBackingFilePath()
{
    // Outside the data folders: a relocation moves and deletes those, and the preferences say
    // where they are.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.json"));
}

QCoro::Task<void> Preferences::load()
{
    try {
        if (QCoreApplication::instance() == nullptr) {
            throw SRException(QStringLiteral("Preferences need the application object to exist."));
        }
        m_preferences = readBackingFile();
        // Migration comes before clearing, which would otherwise delete the only copy of the old
        // values. Each step writes the file itself. If the process stops between them, the file
        // holds both copies and the marker, so the next load skips the copying and just clears.
        migrateLegacyEntries();
        clearLegacyEntries();
        const Json* marker = entry(QString::fromLatin1(kMigrationCompletedKey));
        if (marker != nullptr && marker->is_boolean() && marker->get<bool>()) {
            // The keys are gathered first because remove erases from the object that the loop
            // walks through.
            QStringList leftovers;
            for (const auto& item : m_preferences.items()) {
                if (isLegacyKey(item.key())) {
                    leftovers.append(QString::fromStdString(item.key()));
                }
            }
            for (const QString& key : leftovers) {
                co_await remove(key);
            }
        }
    } catch (...) {
        // The original error is logged and the file set aside before the new exception leaves.
        // endProcess may return, so the throw is what keeps the caller from going on.
        handleLoadFailure(std::current_exception());
        throw PreferencesLoadException(QStringLiteral("Preferences could not be loaded: ")
                                       + errorText(std::current_exception()));
    }
    // Set last, so instance cannot hand out an object whose file is half processed.
    g_instance = this;
}

Json Preferences::readBackingFile() const
{
    QFile file(m_backingFilePath);
    if (!file.exists()) {
        // No file is a normal first start, not an error; migration then creates it with just the
        // marker.
        return Json::object();
    }
    if (file.size() > kMaxFileSize) {
        throw SRException(QStringLiteral("The preferences file is larger than %1 bytes: %2")
                              .arg(QString::number(kMaxFileSize), m_backingFilePath));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw SRException(QStringLiteral("The preferences file cannot be read: ") + m_backingFilePath
                          + QStringLiteral(": ") + file.errorString());
    }
    // The limit is 67,108,864 bytes, and a file of exactly that size passes the check above.
    // Reading at most one byte more bounds the memory even if the file has grown since its size
    // was asked.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    Json stored;
    try {
        // The depth-limited reader: a deeply nested file would overflow the stack in the first
        // copy of the view, so it must fail here, where it can still be moved aside. Its message
        // leaves out the stored text, which may hold a value.
        stored = parseJson(bytes);
    } catch (const FormatException& e) {
        throw SRException(QStringLiteral("The preferences file is not valid JSON: ") + m_backingFilePath
            + QStringLiteral(": ") + e.message());
    }
    if (!stored.is_object()) {
        throw SRException(QStringLiteral("The preferences file does not hold a JSON object: ") + m_backingFilePath);
    }
    return stored;
}

void Preferences::writeBackingFile() const
{
    const QFileInfo info(m_backingFilePath);
    if (!QDir().mkpath(info.absolutePath())) {
        throw SRException(QStringLiteral("The folder of the preferences file cannot be created: ")
                          + info.absolutePath());
    }
    // QSaveFile writes to a temporary file and replaces the real one in commit. Until then the old
    // file stays whole, also when the process dies midway.
    QSaveFile file(m_backingFilePath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw SRException(QStringLiteral("The preferences file cannot be written: ") + m_backingFilePath
                          + QStringLiteral(": ") + file.errorString());
    }
    const std::string text = m_preferences.dump(2);
    // The result of write needs no check: QSaveFile remembers a write error, and commit then
    // returns false.
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit()) {
        throw SRException(QStringLiteral("The preferences file cannot be written: ") + m_backingFilePath
                          + QStringLiteral(": ") + file.errorString());
    }
}

void Preferences::migrateLegacyEntries()
{
    // Only the presence of the marker counts, so even a false one prevents a second migration,
    // which could replace newer values with old ones.
    if (m_preferences.contains(kMigrationCompletedKey)) {
        return;
    }
    const std::string prefix = kLegacyKeyPrefix;
    // The loop reads m_preferences and fills a copy, as inserting into the object being walked
    // would break the iteration.
    Json migrated = m_preferences;
    for (const auto& item : m_preferences.items()) {
        if (isLegacyKey(item.key()) && isMigratable(item.value())) {
            // The prefix "sonorell." has 9 characters, so "sonorell.tosAccepted" becomes
            // "tosAccepted". A value already stored under the plain name is replaced.
            migrated[item.key().substr(prefix.size())] = item.value();
        }
    }
    // Set after the loop so that no migrated entry of the same name can replace it.
    migrated[kMigrationCompletedKey] = true;
    m_preferences = std::move(migrated);
    writeBackingFile();
}

void Preferences::clearLegacyEntries()
{
    Json kept = Json::object();
    for (const auto& item : m_preferences.items()) {
        if (!isLegacyKey(item.key())) {
            kept[item.key()] = item.value();
        }
    }
    // A smaller size means that something was dropped: with 5 entries, 2 of them prefixed, 3 are
    // kept and the file is rewritten. Equal sizes need no write.
    if (kept.size() != m_preferences.size()) {
        m_preferences = std::move(kept);
        writeBackingFile();
    }
}

// Returns the new path, or an empty text when there is no file or the rename fails.
// handleLoadFailure tells these two apart by checking for the file beforehand.
QString Preferences::moveBackingFileAside() const
{
    if (!QFile::exists(m_backingFilePath)) {
        return {};
    }
    const QString base = m_backingFilePath + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    // QFile::rename does not overwrite, and the time stamp is only exact to the second. A second
    // file within the same second gets "-1", a third "-2".
    for (int n = 1; QFile::exists(target); ++n) {
        target = base + QLatin1Char('-') + QString::number(n);
    }
    if (!QFile::rename(m_backingFilePath, target)) {
        return {};
    }
    return target;
}

void Preferences::handleLoadFailure(const std::exception_ptr& error)
{
    // With a null view entry finds nothing, so no partly loaded value can be used.
    m_preferences = Json();
    // The file holds the data-folder locations and a pending relocation: it is kept beside the
    // new one rather than deleted, so nothing is lost for good.
    const bool existed = QFile::exists(m_backingFilePath);
    const QString keptAs = moveBackingFileAside();
    QString text = QStringLiteral("Preferences could not be loaded: ") + errorText(error);
    if (!keptAs.isEmpty()) {
        text += QStringLiteral("\nThe unreadable preferences file was kept as: ") + keptAs;
    } else if (existed) {
        text += QStringLiteral("\nThe unreadable preferences file could not be moved aside: ") + m_backingFilePath;
    }
    text += QStringLiteral("\nStacktrace:\n") + Util::currentStackText(1);
    Logger().at(kTypeName).level(Level::error).log(text);
    m_endProcess();
}

// The pointer leads into m_preferences and holds only until the view changes, so the getters copy
// the value out at once. A stored JSON null still gives a pointer: containsKey then says true
// while the typed getters return nothing.
const Json* Preferences::entry(const QString& key) const
{
    if (!m_preferences.is_object()) {
        return nullptr;
    }
    const auto found = m_preferences.find(utf8(key));
    return found == m_preferences.end() ? nullptr : &*found;
}

const Json* Preferences::typedEntry(
    const QString& key, bool (*hasType)(const Json&), const char* expected) const
{
    const Json* value = entry(key);
    if (value == nullptr || hasType(*value)) {
        return value;
    }
    // One value of the wrong type (edited by hand, written by another version) must not stop
    // every start: it reads as absent, so the key's default applies.
    if (!m_reportedWrongTypes.contains(key)) {
        // The getters are const, which is why the set is mutable. Nothing clears it, so a key is
        // reported once in the life of this object.
        m_reportedWrongTypes.insert(key);
        Logger()
            .at(kTypeName)
            .level(Level::warning)
            .log(QStringLiteral("Preference \"%1\" does not hold %2; it is read as absent")
                     .arg(key, QLatin1String(expected)));
    }
    return nullptr;
}

// It does not suspend, and QCoro starts a task when it is called, so view and file are both
// written before the call returns. A failed write shows only in the returned task; the view then
// keeps the new value while the file still has the old one.
QCoro::Task<void> Preferences::store(QString key, Json value)
{
    if (!m_preferences.is_object()) {
        m_preferences = Json::object();
    }
    // The view changes at once, so a read right after an unawaited write sees the new value.
    m_preferences[utf8(key)] = std::move(value);
    writeBackingFile();
    co_return;
}

bool Preferences::containsKey(const QString& key) const { return entry(key) != nullptr; }

std::optional<QString> Preferences::getValue(const QString& key) const
{
    const Json* value = typedEntry(key, isText, "a text");
    if (value == nullptr) {
        return std::nullopt;
    }
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> Preferences::getBool(const QString& key) const
{
    const Json* value = typedEntry(key, isBoolean, "a boolean");
    if (value == nullptr) {
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<qint64> Preferences::getInt(const QString& key) const
{
    const Json* value = typedEntry(key, isInteger, "an integer");
    if (value == nullptr) {
        return std::nullopt;
    }
    return value->get<qint64>();
}

QCoro::Task<void> Preferences::setValue(QString key, QString value) { return store(key, utf8(value)); }
QCoro::Task<void> Preferences::setBool(QString key, bool value) { return store(key, value); }
QCoro::Task<void> Preferences::setInt(QString key, qint64 value) { return store(key, value); }
// getInt does not return a real, even a whole one such as 3.0, but treats it as absent; entries
// gives it with its type.
QCoro::Task<void> Preferences::setReal(QString key, double value) { return store(key, value); }

// Gives a copy, so changing it affects neither the view nor the file. Before load it is an empty
// object, not null.
Json Preferences::entries() const
{
    return m_preferences.is_object() ? m_preferences : Json::object();
}

QCoro::Task<void> Preferences::remove(QString key)
{
    if (m_preferences.is_object() && m_preferences.erase(utf8(key)) > 0) {
        writeBackingFile();
    }
    co_return;
}

std::optional<QString> Preferences::selectedOrrinEnvironment() const { return getValue(kSelectedOrrinEnvironment); }
QCoro::Task<void> Preferences::setSelectedOrrinEnvironment(QString value)
{
    return setValue(kSelectedOrrinEnvironment, value);
}

// A missing flag reads as true, so this cannot show that it was never stored;
// hasInstalledOnceExists does that.
bool Preferences::hasInstalledOnce() const { return getBool(kHasInstalledOnce).value_or(true); }
bool Preferences::hasInstalledOnceExists() const
{
    return getBool(kHasInstalledOnce).has_value();
}
QCoro::Task<void> Preferences::setHasInstalledOnce(bool value) { return setBool(kHasInstalledOnce, value); }

bool Preferences::isDataStorageRelocate() const { return getBool(kRelocateDataStorage).value_or(false); }
QCoro::Task<void> Preferences::setIsDataStorageRelocate(bool value) { return setBool(kRelocateDataStorage, value); }

// An empty optional means that no version is stored, which differs from version 0. The cast to int
// loses nothing for values written by setSchemaVersion.
std::optional<int> Preferences::schemaVersion() const
{
    const auto value = getInt(kSchemaVersion);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}
QCoro::Task<void> Preferences::setSchemaVersion(int value) { return setInt(kSchemaVersion, value); }

std::optional<bool> Preferences::demoContentDownloaded() const { return getBool(kDemoDownloaded); }
QCoro::Task<void> Preferences::setDemoContentDownloaded(bool value) { return setBool(kDemoDownloaded, value); }

int Preferences::appOpenCount() const { return static_cast<int>(getInt(kAppOpenCount).value_or(0)); }
QCoro::Task<void> Preferences::setAppOpenCount(int value) { return setInt(kAppOpenCount, value); }

std::optional<QString> Preferences::firstAppOpenDate() const { return getValue(kFirstAppOpenDate); }
QCoro::Task<void> Preferences::setFirstAppOpenDate(QString value) { return setValue(kFirstAppOpenDate, value); }

// Despite the name this returns a text: the app version that setDefaultConfigUpdated stored last.
std::optional<QString> Preferences::isDefaultConfigUpdated() const { return getValue(kDefaultConfigUpdated); }
QCoro::Task<void> Preferences::setDefaultConfigUpdated()
{
    return setValue(kDefaultConfigUpdated, BuildInfoProvider::appVersion());
}

std::optional<QString> Preferences::tosVersion() const { return getValue(kTosVersion); }
QCoro::Task<void> Preferences::setTosVersion() { return setValue(kTosVersion, QStringLiteral("1.0")); }

bool Preferences::tosAccepted() const { return getBool(kTosAccepted).value_or(false); }
QCoro::Task<void> Preferences::setTosAccepted() { return setBool(kTosAccepted, true); }

std::optional<QString> Preferences::snapshot() const { return getValue(kSnapshot); }
bool Preferences::hasSnapshot() const
{
    // An empty text still counts as a snapshot; a missing or non-text entry does not.
    return snapshot().has_value();
}
QCoro::Task<void> Preferences::setSnapshot(QString value) { return setValue(kSnapshot, value); }

std::optional<QString> Preferences::selectedSkin() const { return getValue(kSelectedSkin); }
QCoro::Task<void> Preferences::setSelectedSkin(QString value) { return setValue(kSelectedSkin, value); }

std::optional<QString> Preferences::deeplinkPresetProductionCode() const
{
    return getValue(kDeeplinkPresetProductionCode);
}
QCoro::Task<void> Preferences::setDeeplinkPresetProductionCode(QString value)
{
    return setValue(kDeeplinkPresetProductionCode, value);
}
QCoro::Task<void> Preferences::setDeeplinkPreset(QString value) { return setValue(kDeeplinkPreset, value); }

std::optional<QString> Preferences::deeplinkSkinProductionCode() const { return getValue(kDeeplinkSkinProductionCode); }
QCoro::Task<void> Preferences::setDeeplinkSkinProductionCode(QString value)
{
    return setValue(kDeeplinkSkinProductionCode, value);
}
QCoro::Task<void> Preferences::setDeeplinkSkin(QString value) { return setValue(kDeeplinkSkin, value); }

std::optional<int> Preferences::deeplinkSceneIndex() const
{
    const auto value = getInt(kDeeplinkSceneIndex);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}
QCoro::Task<void> Preferences::setSceneIndex(int value) { return setInt(kDeeplinkSceneIndex, value); }

std::optional<QString> Preferences::deeplinkSceneName() const { return getValue(kDeeplinkSceneName); }
QCoro::Task<void> Preferences::setSceneName(QString value) { return setValue(kDeeplinkSceneName, value); }

// Removes the entry written by setDeeplinkPreset. The deletions here are independent: each drops
// one entry, so the production code, skin and scene entries stay until their own methods are
// called.
QCoro::Task<void> Preferences::deleteDeeplinkPresetAliasId() { return remove(kDeeplinkPreset); }
QCoro::Task<void> Preferences::deleteDeeplinkPresetProductionCode() { return remove(kDeeplinkPresetProductionCode); }
QCoro::Task<void> Preferences::deleteDeeplinkSkin() { return remove(kDeeplinkSkin); }
QCoro::Task<void> Preferences::deleteDeeplinkSkinProductionCode() { return remove(kDeeplinkSkinProductionCode); }
QCoro::Task<void> Preferences::deleteSceneIndex() { return remove(kDeeplinkSceneIndex); }
QCoro::Task<void> Preferences::deleteSceneName() { return remove(kDeeplinkSceneName); }

} // namespace sonorell
