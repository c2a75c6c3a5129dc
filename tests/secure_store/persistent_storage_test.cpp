/*
 * Exercises PersistentStorage from its typed values down to the store beneath it. The first tests
 * run on the real secret store and plant or read raw text past PersistentStorage, so they pin both
 * the stored text form and how odd texts are read back. The lock tests swap in an in-memory store
 * with per-key delays, which shows that operations asked for together reach the store one by one.
 * The last two point the keychain store at a bus that cannot be reached and at one without a
 * Secret Service, and expect a distinct message for each.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/storage_exceptions.h"
#include "platform/secure_store/keychain_secure_store.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "common/utils/task_utils.h"

#include <QDBusConnection>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

using namespace sonorell;
using sonorell::waitForTask;
namespace Keys = PersistentStorageKeys;

namespace {

QString key(const char* text)
{
    return QString::fromLatin1(text);
}

using Loader = QCoro::Task<bool> (PersistentStorage::*)();

struct FlagCase {
    const char* key;
    Loader load;
    bool whenMissing;
};

// The first seven entries stand in the order in which loadSevenAtOnce() asks for them; the lock
// test compares the served keys with that order, so keep both in step.
const std::vector<FlagCase> kFlags = {
    { Keys::devMenu, &PersistentStorage::loadDevMenuState, false },
    { Keys::devUseAlternativeFormula8, &PersistentStorage::loadUseAlternativeFormula8, false },
    { Keys::devForceStandardLayout, &PersistentStorage::loadForceStandardLayout, false },
    { Keys::devShowCompactSliders, &PersistentStorage::loadShowCompactSliders, false },
    { Keys::devEnablePulsatingPlayButton, &PersistentStorage::loadEnablePulsatingPlayButton, true },
    { Keys::devPreferPrivateAssets, &PersistentStorage::loadPreferPrivateAssets, true },
    { Keys::useOldColorPalette, &PersistentStorage::loadUseOldColorPalette, false },
    { Keys::sceneBlurEnabled, &PersistentStorage::loadSceneBlurEnabled, true },
    { Keys::autoContentUpdateCheckEnabled, &PersistentStorage::loadAutoContentUpdateCheckEnabled, true },
};

// The real secret store, under a service name of its own for each test.
class PersistentStorageTest : public ::testing::Test {
protected:
    // Declaration order matters: the keychain is built from `service` and the storage from the
    // keychain. The fresh UUID keeps entries of earlier runs out of sight, which the tests for
    // missing keys depend on.
    QString service = QStringLiteral("SonorellTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::shared_ptr<KeychainSecureStore> keychain = std::make_shared<KeychainSecureStore>(service);
    PersistentStorage storage { keychain };

    // Goes straight to the keychain, past PersistentStorage, so a test can plant text that
    // writeBool() or writeInt() would not produce.
    void store(const char* name, const QString& text) { waitForTask(keychain->write(key(name), text)); }
    // Gives the raw text, or nothing for an absent entry. An empty optional never equals a
    // QString, so comparing with QString() also proves that the entry exists.
    std::optional<QString> stored(const char* name) { return waitForTask(keychain->read(key(name))); }
};

TEST_F(PersistentStorageTest, EmptyStoreGivesTheDefaultOfEveryKey)
{
    EXPECT_FALSE(waitForTask(storage.readBool(key(Keys::devMenu))));
    EXPECT_EQ(waitForTask(storage.readString(key(Keys::bannerNewsFlashVersion))), QString());
    EXPECT_EQ(waitForTask(storage.readInt(key(Keys::appUtilStartCount))), 0);
    for (const FlagCase& flag : kFlags) {
        EXPECT_EQ(waitForTask((storage.*flag.load)()), flag.whenMissing) << flag.key;
    }
}

TEST_F(PersistentStorageTest, ReadBoolIsStrictWhileTheFlagLoadersOnlyTakeExactlyTrue)
{
    struct Case {
        const char* key;
        QString text;
        std::optional<bool> strict; // nothing: a format error
        bool loaded;
    };
    // sceneBlurEnabled is true when missing, yet a stored "TRUE" loads as false: the default
    // covers an absent entry, not an unreadable one.
    const std::vector<Case> cases = {
        { Keys::devMenu, QStringLiteral("true"), true, true },
        { Keys::devMenu, QStringLiteral("false"), false, false },
        { Keys::devMenu, QStringLiteral("TRUE"), std::nullopt, false },
        { Keys::devMenu, QStringLiteral("1"), std::nullopt, false },
        { Keys::sceneBlurEnabled, QStringLiteral("TRUE"), std::nullopt, false },
        { Keys::sceneBlurEnabled, QStringLiteral(" true"), std::nullopt, false },
        // Stored but empty: nothing for readBool, and not "true" for the loader.
        { Keys::sceneBlurEnabled, QString(), false, false },
    };
    for (const Case& c : cases) {
        store(c.key, c.text);
        // A case may use only keys that are in kFlags, because the loader comes from the entry
        // found here and is called without a further check.
        const auto flag = std::find_if(kFlags.begin(), kFlags.end(),
            [&](const FlagCase& f) { return QLatin1String(f.key) == QLatin1String(c.key); });
        EXPECT_EQ(waitForTask((storage.*flag->load)()), c.loaded) << c.key << " " << c.text.toStdString();
        if (c.strict.has_value()) {
            EXPECT_EQ(waitForTask(storage.readBool(key(c.key))), *c.strict) << c.text.toStdString();
        } else {
            EXPECT_THROW(waitForTask(storage.readBool(key(c.key))), FormatException) << c.text.toStdString();
        }
    }
}

TEST_F(PersistentStorageTest, ValuesAreStoredAsTexts)
{
    waitForTask(storage.writeBool(key(Keys::bannerStaging), true));
    // This number does not fit in 32 bits, so the round trip below fails if a narrower integer is
    // used anywhere on the way.
    waitForTask(storage.writeInt(key(Keys::appUtilStartDateTime), 1718000000123));
    waitForTask(storage.writeInt(key(Keys::appUtilUsedMinutes), -5));
    waitForTask(storage.saveSceneBlurEnabled(false));
    waitForTask(storage.writeString(key(Keys::bannerWindowsInfoVersion), QString()));

    EXPECT_EQ(stored(Keys::bannerStaging), QStringLiteral("true"));
    EXPECT_EQ(stored(Keys::appUtilStartDateTime), QStringLiteral("1718000000123"));
    EXPECT_EQ(stored(Keys::sceneBlurEnabled), QStringLiteral("false"));
    EXPECT_EQ(waitForTask(storage.readInt(key(Keys::appUtilStartDateTime))), 1718000000123);
    EXPECT_EQ(waitForTask(storage.readInt(key(Keys::appUtilUsedMinutes))), -5);
    EXPECT_TRUE(waitForTask(storage.containsKey(key(Keys::bannerWindowsInfoVersion))));
    EXPECT_EQ(waitForTask(storage.readString(key(Keys::bannerWindowsInfoVersion))), QString());

    // The whole text has to be a number: the leading 7 is not taken from "7x".
    store(Keys::appUtilStartCount, QStringLiteral("7x"));
    EXPECT_THROW(waitForTask(storage.readInt(key(Keys::appUtilStartCount))), FormatException);

    waitForTask(storage.deleteKey(key(Keys::bannerStaging)));
    // The second delete finds nothing and must still finish without an error.
    waitForTask(storage.deleteKey(key(Keys::bannerStaging)));
    EXPECT_FALSE(waitForTask(storage.containsKey(key(Keys::bannerStaging))));
}

TEST_F(PersistentStorageTest, CreateIfMissingKeepsAnExistingValue)
{
    // The planted values differ from what creation would write, such as 7 against 0 and true
    // against false, so an overwrite would show.
    store(Keys::appUtilStartCount, QStringLiteral("7"));
    store(Keys::resourceReload, QStringLiteral("true"));
    store(Keys::bannerNewsFlashVersion, QStringLiteral("3"));

    waitForTask(storage.createIntIfNotExisting(key(Keys::appUtilStartCount), 0));
    EXPECT_TRUE(waitForTask(storage.createBoolIfNotExisting(key(Keys::resourceReload))));
    waitForTask(storage.createStringIfNotExisting(key(Keys::bannerNewsFlashVersion)));
    EXPECT_EQ(stored(Keys::appUtilStartCount), QStringLiteral("7"));
    EXPECT_EQ(stored(Keys::resourceReload), QStringLiteral("true"));
    EXPECT_EQ(stored(Keys::bannerNewsFlashVersion), QStringLiteral("3"));

    waitForTask(storage.createIntIfNotExisting(key(Keys::appUtilUsedMinutes), 0));
    // The result is true here as well although "false" gets stored, so it is not the stored value.
    EXPECT_TRUE(waitForTask(storage.createBoolIfNotExisting(key(Keys::bannerStaging))));
    waitForTask(storage.createStringIfNotExisting(key(Keys::bannerWindowsInfoVersion)));
    EXPECT_EQ(stored(Keys::appUtilUsedMinutes), QStringLiteral("0"));
    EXPECT_EQ(stored(Keys::bannerStaging), QStringLiteral("false"));
    EXPECT_EQ(stored(Keys::bannerWindowsInfoVersion), QString());
}

// Start-up reads seven flags at once.
QCoro::Task<std::vector<bool>> loadSevenAtOnce(PersistentStorage& storage)
{
    // QCoro tasks start running when called, so all seven requests are under way before the first
    // co_await.
    std::vector<QCoro::Task<bool>> running;
    running.push_back(storage.loadDevMenuState());
    running.push_back(storage.loadUseAlternativeFormula8());
    running.push_back(storage.loadForceStandardLayout());
    running.push_back(storage.loadShowCompactSliders());
    running.push_back(storage.loadEnablePulsatingPlayButton());
    running.push_back(storage.loadPreferPrivateAssets());
    running.push_back(storage.loadUseOldColorPalette());
    std::vector<bool> results;
    // Awaiting in the order of the calls ties each result to its flag, whichever task finishes
    // first.
    for (auto& task : running) {
        const bool value = co_await task;
        results.push_back(value);
    }
    co_return results;
}

TEST_F(PersistentStorageTest, SevenConcurrentLoadsEachGetTheirOwnValue)
{
    // The four stored values are each the opposite of the flag's default, so a loader falling back
    // to its default would show.
    store(Keys::devMenu, QStringLiteral("true"));
    store(Keys::devForceStandardLayout, QStringLiteral("true"));
    store(Keys::devEnablePulsatingPlayButton, QStringLiteral("false"));
    store(Keys::useOldColorPalette, QStringLiteral("true"));
    // Formula 8, compact sliders and private assets stay missing: false, false, true.
    EXPECT_EQ(waitForTask(loadSevenAtOnce(storage)),
        (std::vector<bool> { true, false, true, false, false, true, true }));
}

// A store whose answers take a different number of event-loop turns per key, and that records
// how many operations it has in flight.
class SlowStore : public ISecureKeyValueStore {
public:
    QHash<QString, QString> values;
    QHash<QString, int> turns;
    // Reading this key throws, but only after begin() has finished, so inFlight is already counted
    // down.
    QString failingKey;
    int inFlight = 0;
    int maxInFlight = 0;
    QStringList served;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await begin(key);
        if (key == failingKey) {
            throw SecureStoreException(QStringLiteral("store failed"));
        }
        co_return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        co_await begin(key);
        values.insert(key, value);
    }
    QCoro::Task<void> remove(QString key) override
    {
        co_await begin(key);
        values.remove(key);
    }

private:
    // Runs at the start of each operation and counts it as in flight for as long as its turns
    // last. A key without an entry in `turns` takes none and does not suspend. The key comes by
    // value because a reference could dangle across the suspensions.
    QCoro::Task<void> begin(QString key)
    {
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        served.append(key);
        for (int i = 0; i < turns.value(key); ++i) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        --inFlight;
    }
};

TEST(PersistentStorageLockTest, OneOperationAtATimeInTheOrderAsked)
{
    auto slow = std::make_shared<SlowStore>();
    // The first flag asked answers last of all if nothing held it back.
    int turns = 10;
    for (const FlagCase& flag : kFlags) {
        // devMenu gets 10 turns, the next flag 9, and useOldColorPalette, the last of the seven
        // asked, 4. Without the lock all seven would be in flight together and maxInFlight would
        // reach 7.
        slow->turns.insert(key(flag.key), turns--);
    }
    slow->values.insert(key(Keys::devMenu), QStringLiteral("true"));
    slow->values.insert(key(Keys::devEnablePulsatingPlayButton), QStringLiteral("false"));
    PersistentStorage storage(slow);

    EXPECT_EQ(waitForTask(loadSevenAtOnce(storage)),
        (std::vector<bool> { true, false, false, false, false, true, false }));
    // An overlap is caught here: begin() notes the key before it first suspends, so `served` alone
    // would show the asked order even without the lock.
    EXPECT_EQ(slow->maxInFlight, 1);
    QStringList asked;
    for (std::size_t i = 0; i < 7; ++i) {
        asked.append(key(kFlags[i].key));
    }
    EXPECT_EQ(slow->served, asked);
}

TEST(PersistentStorageLockTest, AFailingOperationReleasesTheLock)
{
    auto slow = std::make_shared<SlowStore>();
    slow->failingKey = key(Keys::devMenu);
    slow->values.insert(key(Keys::useOldColorPalette), QStringLiteral("true"));
    PersistentStorage storage(slow);

    // The exception must pass through with its type kept and leave the lock free; otherwise the
    // second load would never get its turn.
    EXPECT_THROW(waitForTask(storage.loadDevMenuState()), SecureStoreException);
    EXPECT_TRUE(waitForTask(storage.loadUseOldColorPalette()));
}

// Without a Secret Service nothing is written anywhere, and the error says what is missing.
TEST(SecureStoreUnavailableTest, NoSessionBusIsAClearError)
{
    // The socket path does not exist, so this yields an unconnected QDBusConnection rather than an
    // exception.
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/sonorell-test-bus"), QStringLiteral("sonorell-no-bus"));
    PersistentStorage storage(std::make_shared<KeychainSecureStore>(QStringLiteral("SonorellTest"), noBus));
    const QString password = QStringLiteral("pre-demo-secret-4711");
    try {
        waitForTask(storage.writeString(key(Keys::preDemoUserCubitUserPassword), password));
        FAIL() << "no error";
    } catch (const SecureStoreUnavailableException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Secret Service (org.freedesktop.secrets)")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("no session bus can be reached")));
        // The error must not carry the value whose write failed.
        EXPECT_FALSE(e.toString().contains(password));
    }
    // Reading fails too instead of giving the flag's default: an unreachable store is not the same
    // as a missing key.
    EXPECT_THROW(waitForTask(storage.loadDevMenuState()), SecureStoreUnavailableException);
    QDBusConnection::disconnectFromBus(QStringLiteral("sonorell-no-bus"));
}

TEST(SecureStoreUnavailableTest, ABusWithoutSecretServiceIsAClearError)
{
    // A private bus that knows no services at all.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The listen entry lets the daemon put its socket in the temporary directory. No service
    // directories are configured, so the bus cannot start a Secret Service on demand.
    config.write(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)"
        + dir.path().toUtf8() + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
)");
    config.close();
    QProcess daemon;
    // --nofork keeps the daemon as this process's own child, so kill() below reaches it;
    // --print-address=1 sends the bus address to standard output, where it is read.
    daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    ASSERT_TRUE(daemon.waitForStarted());
    // The address appears once the daemon is up, so this also serves as the wait for it; after ten
    // seconds the test gives up.
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();

    {
        // The block destroys the storage and this connection object before the connection's name
        // is given up below.
        const QDBusConnection bus
            = QDBusConnection::connectToBus(address, QStringLiteral("sonorell-bare-bus"));
        ASSERT_TRUE(bus.isConnected());
        PersistentStorage storage(std::make_shared<KeychainSecureStore>(QStringLiteral("SonorellTest"), bus));
        try {
            waitForTask(storage.readBool(key(Keys::devMenu)));
            FAIL() << "no error";
        } catch (const SecureStoreUnavailableException& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Secret Service (org.freedesktop.secrets)")));
            EXPECT_TRUE(e.message().contains(QStringLiteral("none is running")));
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("sonorell-bare-bus"));
    daemon.kill();
    daemon.waitForFinished();
}

} // namespace
