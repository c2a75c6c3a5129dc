/*
 * Stores flags, texts and integers as strings through one StorageImplementation, whose lock puts
 * the store operations of this object in a row. There are two read paths. The generic readers ask
 * containsKey first, then read, and the boolean and integer ones parse strictly and throw on text
 * they do not know. The named load methods pass a key constant and a default to loadFlag, which
 * reads once and does not throw over the text. Both paths write booleans through boolText, so a
 * flag saved by one can be read by the other.
 */
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/extensions/string_extension.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

namespace sonorell {

namespace Keys = PersistentStorageKeys;

namespace {

// Turns the key constants, which are plain ASCII, into QString. A parameter called key hides this
// helper, so only methods without such a parameter can call it.
QString key(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

PersistentStorage::PersistentStorage(std::shared_ptr<ISecureKeyValueStore> storage)
    : m_storage(std::move(storage))
{
}

// The function-local static is built once, even when threads race for the first call. Its lock
// covers only operations made through this object; a PersistentStorage constructed separately has
// a lock of its own.
PersistentStorage& PersistentStorage::instance()
{
    static PersistentStorage storage(std::make_shared<KeychainSecureStore>());
    return storage;
}

QString PersistentStorage::boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The comparison is case-sensitive, so "True" or "1" ends in the FormatException. readBool filters
// out the empty text beforehand, because here it would throw too.
bool PersistentStorage::parseBoolStrict(const QString& key, const QString& text)
{
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    // The value itself stays out of the message: the store holds secrets.
    throw FormatException(
        QStringLiteral("The secure-store value of \"%1\" is not \"true\" or \"false\"").arg(key));
}

qint64 PersistentStorage::parseIntStrict(const QString& key, const QString& text)
{
    const std::optional<qint64> value = StringExtension::tryParseInt(text);
    if (!value) {
        throw FormatException(
            QStringLiteral("The secure-store value of \"%1\" is not a decimal integer").arg(key));
    }
    return *value;
}

QCoro::Task<bool> PersistentStorage::readBool(QString key)
{
    // Two separate holds of the lock, as the typed reads have always been.
    const bool exists = co_await m_storage.containsKey(key);
    if (!exists) {
        co_return false;
    }
    const std::optional<QString> text = co_await m_storage.read(key);
    // The key can vanish between the two lock holds, so the optional is checked although
    // containsKey said yes. An empty text counts as false rather than reaching the strict parser.
    if (!text.has_value() || text->isEmpty()) {
        co_return false;
    }
    co_return parseBoolStrict(key, *text);
}

QCoro::Task<void> PersistentStorage::writeBool(QString key, bool value)
{
    co_await m_storage.write(key, boolText(value));
}

QCoro::Task<QString> PersistentStorage::readString(QString key)
{
    const bool exists = co_await m_storage.containsKey(key);
    if (!exists) {
        co_return QString();
    }
    const std::optional<QString> text = co_await m_storage.read(key);
    co_return text.value_or(QString());
}

QCoro::Task<void> PersistentStorage::writeString(QString key, QString value)
{
    co_await m_storage.write(key, value);
}

// A missing key, an empty text and a stored 0 all give 0; a caller that must tell them apart has
// to ask containsKey.
QCoro::Task<qint64> PersistentStorage::readInt(QString key)
{
    const bool exists = co_await m_storage.containsKey(key);
    if (!exists) {
        co_return 0;
    }
    const std::optional<QString> text = co_await m_storage.read(key);
    if (!text.has_value() || text->isEmpty()) {
        co_return 0;
    }
    co_return parseIntStrict(key, *text);
}

QCoro::Task<void> PersistentStorage::writeInt(QString key, qint64 value)
{
    co_await m_storage.write(key, QString::number(value));
}

QCoro::Task<void> PersistentStorage::deleteKey(QString key)
{
    co_await m_storage.deleteKey(key);
}

QCoro::Task<bool> PersistentStorage::containsKey(QString key)
{
    const bool exists = co_await m_storage.containsKey(key);
    co_return exists;
}

// Returns true whether or not it wrote, so the result does not tell if the key was new. An
// existing value stays as it is, whatever its text.
QCoro::Task<bool> PersistentStorage::createBoolIfNotExisting(QString key)
{
    const bool exists = co_await m_storage.containsKey(key);
    if (!exists) {
        co_await m_storage.write(key, boolText(false));
    }
    co_return true;
}

QCoro::Task<void> PersistentStorage::createIntIfNotExisting(QString key, qint64 value)
{
    const bool exists = co_await m_storage.containsKey(key);
    if (!exists) {
        co_await m_storage.write(key, QString::number(value));
    }
}

QCoro::Task<void> PersistentStorage::createStringIfNotExisting(QString key)
{
    const bool exists = co_await m_storage.containsKey(key);
    if (!exists) {
        co_await m_storage.write(key, QString());
    }
}

// Unlike readBool this takes the lock once, and the default applies only when nothing is stored.
// With whenMissing true, an absent key gives true, but a stored "True", "1" or empty text gives
// false.
QCoro::Task<bool> PersistentStorage::loadFlag(QString key, bool whenMissing)
{
    const std::optional<QString> text = co_await m_storage.read(key);
    if (!text.has_value()) {
        co_return whenMissing;
    }
    co_return *text == QLatin1String("true");
}

QCoro::Task<void> PersistentStorage::saveFlag(QString key, bool value)
{
    co_await m_storage.write(key, boolText(value));
}

QCoro::Task<bool> PersistentStorage::loadDevMenuState()
{
    // Not a coroutine: it hands on the task of loadFlag, which takes the key by value, so the
    // temporary QString may end with this statement. The other named flags work alike.
    return loadFlag(key(Keys::devMenu), false);
}
QCoro::Task<void> PersistentStorage::saveDevMenuState(bool value)
{
    return saveFlag(key(Keys::devMenu), value);
}

QCoro::Task<bool> PersistentStorage::loadUseAlternativeFormula8()
{
    return loadFlag(key(Keys::devUseAlternativeFormula8), false);
}
QCoro::Task<void> PersistentStorage::saveUseAlternativeFormula8(bool value)
{
    return saveFlag(key(Keys::devUseAlternativeFormula8), value);
}

QCoro::Task<bool> PersistentStorage::loadForceStandardLayout()
{
    return loadFlag(key(Keys::devForceStandardLayout), false);
}
QCoro::Task<void> PersistentStorage::saveForceStandardLayout(bool value)
{
    return saveFlag(key(Keys::devForceStandardLayout), value);
}

QCoro::Task<bool> PersistentStorage::loadShowCompactSliders()
{
    return loadFlag(key(Keys::devShowCompactSliders), false);
}
QCoro::Task<void> PersistentStorage::saveShowCompactSliders(bool value)
{
    return saveFlag(key(Keys::devShowCompactSliders), value);
}

QCoro::Task<bool> PersistentStorage::loadEnablePulsatingPlayButton()
{
    return loadFlag(key(Keys::devEnablePulsatingPlayButton), true);
}
QCoro::Task<void> PersistentStorage::saveEnablePulsatingPlayButton(bool value)
{
    return saveFlag(key(Keys::devEnablePulsatingPlayButton), value);
}

QCoro::Task<bool> PersistentStorage::loadPreferPrivateAssets()
{
    return loadFlag(key(Keys::devPreferPrivateAssets), true);
}
QCoro::Task<void> PersistentStorage::savePreferPrivateAssets(bool value)
{
    return saveFlag(key(Keys::devPreferPrivateAssets), value);
}

QCoro::Task<bool> PersistentStorage::loadUseOldColorPalette()
{
    return loadFlag(key(Keys::useOldColorPalette), false);
}
QCoro::Task<void> PersistentStorage::saveUseOldColorPalette(bool value)
{
    return saveFlag(key(Keys::useOldColorPalette), value);
}

QCoro::Task<bool> PersistentStorage::loadSceneBlurEnabled()
{
    // The default is true, so switching this off has to store "false"; deleting the key would turn
    // it on again.
    return loadFlag(key(Keys::sceneBlurEnabled), true);
}
QCoro::Task<void> PersistentStorage::saveSceneBlurEnabled(bool value)
{
    return saveFlag(key(Keys::sceneBlurEnabled), value);
}

QCoro::Task<bool> PersistentStorage::loadAutoContentUpdateCheckEnabled()
{
    return loadFlag(key(Keys::autoContentUpdateCheckEnabled), true);
}
QCoro::Task<void> PersistentStorage::saveAutoContentUpdateCheckEnabled(bool value)
{
    return saveFlag(key(Keys::autoContentUpdateCheckEnabled), value);
}

} // namespace sonorell
