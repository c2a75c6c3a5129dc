/*
 * Tests the process-wide GlobalData object with its developer flag, Firebase flags and file
 * intent, and the ordered list of build facts from BuildInfoProvider. State set through the
 * instance outlives a test, so tests that expect starting values depend on the others to restore
 * them. Two helpers read the build facts, one by order and one by name.
 */
#include "common/data_providers/build_info_provider/build_info_provider.h"
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/services/firebase_packages/firebase_flags.h"
#include "common/utils/util.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::waitForTask;

namespace {

// The global data lives as long as the process: what these tests change, they put back.
class GlobalDataTest : public ::testing::Test {
protected:
    // Runs even when an expectation in the test body failed, so the starting values that other
    // tests check are restored.
    void TearDown() override
    {
        GlobalData& data = GlobalData::instance();
        data.general.setDevMenuEnabled(false);
        // Replaces the whole struct with its defaults, so a flag added later is reset as well.
        data.firebase = {};
        data.intent.clearInitialFileIntent();
    }
};

TEST_F(GlobalDataTest, OneInstanceWhoseDeveloperFlagIsDeveloperMode)
{
    GlobalData& data = GlobalData::instance();
    EXPECT_EQ(&GlobalData::instance(), &data);
    EXPECT_FALSE(data.general.devMenuEnabled());
    EXPECT_FALSE(Util::isDeveloper());
    data.general.setDevMenuEnabled(true);
    EXPECT_TRUE(Util::isDeveloper());
    data.general.setDevMenuEnabled(false);
    EXPECT_FALSE(Util::isDeveloper());
    EXPECT_FALSE(data.general.relocationSourceNotDeleted);
    EXPECT_TRUE(data.filePaths.databasePath.isEmpty());
    EXPECT_TRUE(data.user.email.isEmpty());
    EXPECT_FALSE(data.intent.initialFileIntent().has_value());
}

TEST_F(GlobalDataTest, FirebaseFlagsAreSetOnce)
{
    // A reference into the shared object: what setFirebaseFlags writes shows here without fetching
    // the flags again.
    GlobalFirebase& flags = GlobalData::instance().firebase;
    EXPECT_FALSE(flags.authEnabled);
    setFirebaseFlags();
    EXPECT_TRUE(flags.authEnabled);
    EXPECT_TRUE(flags.coreEnabled);
    EXPECT_TRUE(flags.storageEnabled);
    EXPECT_FALSE(flags.crashReportsEnabled);
    EXPECT_FALSE(flags.analyticsEnabled);
}

TEST_F(GlobalDataTest, ClearingTheFileIntentNotifies)
{
    IntentData& intent = GlobalData::instance().intent;
    intent.setInitialFileIntent(QStringLiteral("/tmp/a.srpreset"));
    // Attached after the intent was set, so the count covers the clearing alone.
    QSignalSpy changed(&intent, &IntentData::changed);
    intent.clearInitialFileIntent();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(intent.initialFileIntent().has_value());
}

QStringList names(const OrderedTextMap& map)
{
    QStringList result;
    for (const auto& entry : map) {
        result.append(entry.first);
    }
    return result;
}

// Gives the first match. An absent name yields "<missing>", which differs from a fact present with
// an empty value, as "Build title" is expected to be.
QString value(const OrderedTextMap& map, const QString& name)
{
    for (const auto& entry : map) {
        if (entry.first == name) {
            return entry.second.toString();
        }
    }
    return QStringLiteral("<missing>");
}

TEST(BuildInfoProviderTest, FactsComeInTheirOrderWithTheirForms)
{
    // The id is not tied to one test, so it is cleared before the text for an unknown id can be
    // expected.
    DeviceIdStorage::setDeviceId(std::nullopt);
    const OrderedTextMap info = waitForTask(BuildInfoProvider::instance().getBuildInfo());
    EXPECT_EQ(names(info).mid(0, 8),
              (QStringList{"App version", "Engine version", "Build title", "Build signed", "Build timestamp", "Orrin",
                           "OrrinDeviceid", "Code obfuscation"}));
    // The groups hold 8, 4, 6 and 1 entries, 19 in all: index 11 closes the second, 16 is the
    // fifth of the third, and 18 is the last.
    EXPECT_EQ(names(info).size(), 8 + 4 + 6 + 1);
    EXPECT_EQ(names(info).at(11), QStringLiteral("Cmake version"));
    EXPECT_EQ(names(info).at(16), QStringLiteral("Sonorell git hash"));
    EXPECT_EQ(names(info).last(), QStringLiteral("Windows visual studio version"));

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(value(info, "App version")).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(value(info, "Engine version")).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}$")).match(value(info, "Build timestamp")).hasMatch());
    EXPECT_EQ(value(info, "Build title"), QString());
    EXPECT_EQ(value(info, "Orrin"), QStringLiteral("Public/Production"));
    EXPECT_EQ(value(info, "OrrinDeviceid"), QStringLiteral("Unknown Device ID"));
    EXPECT_FALSE(BuildInfoProvider::instance().codeObfuscationEnabled());

    // The device id is read anew on every call.
    DeviceIdStorage::setDeviceId(QStringLiteral("device-42"));
    EXPECT_EQ(value(waitForTask(BuildInfoProvider::instance().getBuildInfo()), "OrrinDeviceid"),
              QStringLiteral("device-42"));
    // This test runs without the fixture and its TearDown, so it clears the id itself.
    DeviceIdStorage::setDeviceId(std::nullopt);
}

} // namespace
