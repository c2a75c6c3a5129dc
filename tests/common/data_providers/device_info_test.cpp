/*
 * Checks how the device id, the computer name and the memory figures travel from a platform reader
 * through the provider factory to the device info provider. A fake reader with fixed values covers
 * the provider, temporary files stand in for the system files of the Linux reader, and a last test
 * uses the real machine. The device id is kept in a process-wide store that takes precedence over
 * the reader, so the fixture empties it around each test.
 */
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/data_providers/device_info/device_info_provider_factory.h"
#include "common/utils/format.h"
#include "common/utils/task_utils.h"
#include "platform/device_info/linux_device_info_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::waitForTask;

namespace {

class FakeDeviceInfoReader : public IDeviceInfoReader {
public:
    explicit FakeDeviceInfoReader(QString deviceId) : m_deviceId(std::move(deviceId)) {}
    QCoro::Task<PlatformDeviceInfo> read() override
    {
        PlatformDeviceInfo info;
        info.computerName = QStringLiteral("DESK-7");
        info.deviceId = m_deviceId;
        // These two entries come first in the provider's info map, and the two memory entries
        // follow them.
        info.data = {{QStringLiteral("computerName"), info.computerName}, {QStringLiteral("deviceId"), m_deviceId}};
        co_return info;
    }
    // 16 times 1024 three times over, which the provider must show as 16.00 GB.
    qint64 totalPhysicalMemory() const override { return 16LL * 1024 * 1024 * 1024; }
    // 1536 / 1024 = 1.5, so this is shown as 1.50 KB and covers a value that is not a whole number
    // of units.
    qint64 freePhysicalMemory() const override { return 1536; }

private:
    QString m_deviceId;
};

class DeviceInfoTest : public ::testing::Test {
protected:
    // Without this reset an id stored by an earlier test would win over the one the next test
    // passes in.
    void SetUp() override { DeviceIdStorage::setDeviceId(std::nullopt); }
    void TearDown() override { DeviceIdStorage::setDeviceId(std::nullopt); }

    // There is no provider until create() has finished, so the task must be waited for before the
    // provider is fetched.
    static std::shared_ptr<IDeviceInfoProvider> created(const QString& rawId)
    {
        DeviceInfoProviderFactory factory(std::make_shared<FakeDeviceInfoReader>(rawId));
        EXPECT_EQ(factory.deviceInfoProvider(), nullptr);
        waitForTask(factory.create());
        return factory.deviceInfoProvider();
    }
};

// Opening for writing truncates the file, so a second call replaces its content. The file is
// closed on return, which makes the content visible to the reader. The function returns void
// because ASSERT_TRUE needs that.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST_F(DeviceInfoTest, TheIdLosesItsBracesOnceAndStaysForTheProcess)
{
    const auto first = created(QStringLiteral("{8D9F0A1B-2C3D-4E5F-8A9B-0C1D2E3F4A5B}"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DeviceIdStorage::deviceId(), QStringLiteral("8D9F0A1B-2C3D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(first->deviceId(), QStringLiteral("8D9F0A1B-2C3D-4E5F-8A9B-0C1D2E3F4A5B"));

    const auto second = created(QStringLiteral("{OTHER}"));
    // The second reader reports {OTHER}, but the id stored by the first create stays in force.
    EXPECT_EQ(second->deviceId(), QStringLiteral("8D9F0A1B-2C3D-4E5F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(DeviceIdStorage::deviceId(), QStringLiteral("8D9F0A1B-2C3D-4E5F-8A9B-0C1D2E3F4A5B"));

    // With the store emptied, the platform's id is given as it is.
    DeviceIdStorage::setDeviceId(std::nullopt);
    EXPECT_EQ(second->deviceId(), QStringLiteral("{OTHER}"));
}

TEST_F(DeviceInfoTest, MarkAndModelAreTheComputerNameAndInfoAddsMemory)
{
    const auto provider = created(QStringLiteral("{ID}"));
    EXPECT_EQ(waitForTask(provider->deviceMark()), QStringLiteral("DESK-7"));
    EXPECT_EQ(waitForTask(provider->deviceModel()), QStringLiteral("DESK-7"));

    const OrderedTextMap info = provider->deviceInfo();
    // Two entries from the reader plus two for memory.
    ASSERT_EQ(info.size(), 4);
    EXPECT_EQ(info.at(0).first, QStringLiteral("computerName"));
    EXPECT_EQ(info.at(1).first, QStringLiteral("deviceId"));
    EXPECT_EQ(info.at(2), (QPair<QString, QVariant>(QStringLiteral("Total physical memory"), QStringLiteral("16.00 GB"))));
    // The space at the end of the label is part of the key.
    EXPECT_EQ(info.at(3), (QPair<QString, QVariant>(QStringLiteral("Free physical memory "), QStringLiteral("1.50 KB"))));
}

TEST_F(DeviceInfoTest, LinuxReaderGivesTheMachineIdBracedAndItsMemory)
{
    QTemporaryDir dir;
    const QString machineId = dir.filePath(QStringLiteral("machine-id"));
    const QString dbusId = dir.filePath(QStringLiteral("dbus-machine-id"));
    const QString meminfo = dir.filePath(QStringLiteral("meminfo"));
    // 32 hex digits and a line break. The reader must drop the break, convert to upper case, group
    // the digits 8-4-4-4-12 and add braces.
    writeFile(machineId, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    writeFile(dbusId, "00112233445566778899aabbccddeeff\n");
    writeFile(meminfo, "MemTotal:       16318480 kB\nMemFree:          500000 kB\nMemAvailable:    8000000 kB\n");

    LinuxDeviceInfoReader::Sources sources;
    sources.machineIdFiles = {machineId, dbusId};
    sources.memoryInfoFile = meminfo;
    sources.hostName = [] { return QStringLiteral("studio"); };
    auto reader = std::make_shared<LinuxDeviceInfoReader>(sources);
    const PlatformDeviceInfo info = waitForTask(reader->read());
    EXPECT_EQ(info.computerName, QStringLiteral("studio"));
    EXPECT_EQ(info.deviceId, QStringLiteral("{3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4}"));
    EXPECT_EQ(reader->totalPhysicalMemory(), 16318480LL * 1024);
    // The free figure is MemAvailable (8000000) and not MemFree (500000). The file counts in units
    // of 1024 bytes.
    EXPECT_EQ(reader->freePhysicalMemory(), 8000000LL * 1024);

    // Every hex digit of the machine id survives the brace rule.
    DeviceInfoProviderFactory factory(reader);
    waitForTask(factory.create());
    QString bare = factory.deviceInfoProvider()->deviceId();
    // Removing the dashes and lowering the case leads back to the 32 digits of the file, so no
    // digit was lost with the braces.
    EXPECT_EQ(bare.remove(QLatin1Char('-')).toLower(), QStringLiteral("3d1219c7c4c5404aaa1f6d2a48adfda4"));
    EXPECT_EQ(waitForTask(factory.deviceInfoProvider()->deviceModel()), QStringLiteral("studio"));

    // A missing or malformed first file falls through to the next one.
    writeFile(machineId, "not-a-machine-id\n");
    // The same reader picks up the changed file, so the sources are read anew on each call to
    // read().
    EXPECT_EQ(waitForTask(reader->read()).deviceId, QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"));

    // Without any machine id the host name gives a stable braced id.
    sources.machineIdFiles = {dir.filePath(QStringLiteral("none"))};
    LinuxDeviceInfoReader noMachineId(sources);
    const QString fallback = waitForTask(noMachineId.read()).deviceId;
    // 36 characters of id text plus two braces.
    EXPECT_EQ(fallback.size(), 38);
    EXPECT_TRUE(fallback.startsWith(QLatin1Char('{')) && fallback.endsWith(QLatin1Char('}')));
    EXPECT_EQ(waitForTask(noMachineId.read()).deviceId, fallback);
}

// Runs on whatever machine executes the tests, so it checks lengths and relations and no fixed
// values.
TEST_F(DeviceInfoTest, ThePlatformReaderOfThisMachine)
{
    DeviceInfoProviderFactory factory;
    waitForTask(factory.create());
    const auto provider = factory.deviceInfoProvider();
    ASSERT_NE(provider, nullptr);
    // 32 digits and four dashes, so the braces are gone here too.
    EXPECT_EQ(provider->deviceId().size(), 36);
    EXPECT_EQ(waitForTask(provider->deviceMark()), waitForTask(provider->deviceModel()));
    const OrderedTextMap info = provider->deviceInfo();
    ASSERT_GE(info.size(), 2);
    // Counted from the end, because the number of entries the platform reader puts in front is not
    // fixed.
    EXPECT_EQ(info.at(info.size() - 2).first, QStringLiteral("Total physical memory"));
    EXPECT_NE(info.at(info.size() - 2).second.toString(), QStringLiteral("0 B"));
}
