// The start counter, the banner pages' version tag and the confirmed versions.
#include "common/services/banner/sr_app_util_service.h"
#include "common/services/banner/sr_banner_location_collector.h"
#include "common/services/banner/sr_banner_persistence.h"
#include "common/utils/http/qt_http_client.h"
#include "common/utils/task_utils.h"
#include "support/loopback_server.h"
#include "support/memory_secure_store.h"
#include "support/reported_errors.h"
#include "support/virtual_timers.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <gtest/gtest.h>

#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

namespace sonorell::tests {
namespace {

namespace Keys = PersistentStorageKeys;

// The store in memory, keeping every write in order and failing the writes of one key.
class RecordingStore final : public MemorySecureStore {
public:
    // The failure check comes before anything else, so a refused key leaves no entry in `writes`
    // and no value in the store. The exception is thrown inside a coroutine and therefore reaches
    // whoever awaits the returned task.
    QCoro::Task<void> write(QString key, QString value) override
    {
        if (key == failingKey) {
            throw SRException(QStringLiteral("secret service is locked"));
        }
        // This entry must be made before the next statement, which moves both strings away.
        writes << key + QLatin1Char('=') + value;
        co_await MemorySecureStore::write(std::move(key), std::move(value));
    }

    QString failingKey;
    QStringList writes;
};

// Each call to `started()` builds a new service on the same store and clock, so a second call in
// one test behaves like a later start of the program. `store` has to stay declared above
// `storage`, which is built from it.
class BannerServicesTest : public ::testing::Test {
public:
    std::shared_ptr<SRAppUtilService> started()
    {
        auto service = std::make_shared<SRAppUtilService>(storage, clock);
        waitForTask(service->loaded());
        return service;
    }
    QString nowText() const { return QString::number(clock->now().count()); }

    ReportedErrors errors { true };
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    PersistentStorage storage { store };
    // The start time ends in 123 ms, so a stored time cut down to whole seconds would fail the
    // comparisons with `nowText()`.
    std::shared_ptr<VirtualTimers> clock
        = std::make_shared<VirtualTimers>(std::chrono::milliseconds(1'714'557'600'123));
};

// The stored counter runs one ahead of `startCount()`, which gives the number of starts before the
// current one. The first start stores 1 and reports 0, the second stores 2 and reports 1.
TEST_F(BannerServicesTest, TheStartCounterCreatesItsKeysOnceAndCountsEachStart)
{
    const QString first = nowText();
    const auto one = started();
    // A first start writes in two phases: five keys are created with their defaults, then the
    // count goes from 0 to 1 and the start time is written again. The list fixes this order as
    // well as the values.
    EXPECT_EQ(store->writes,
        QStringList({ "appUtilStartCount=0", "appUtilStartDateTime=" + first, "appUtilUsedMinutes=0",
            "bannerStaging=false", "bannerWindowsInfoVersion=", "appUtilStartCount=1",
            "appUtilStartDateTime=" + first }));
    EXPECT_EQ(one->startCount(), 0);
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Construct SRAppUtilService")).size(), 1);

    // Emptying the record leaves just the second start's writes in the list below: the keys exist
    // by now, so the count and the time are all that is written.
    store->writes.clear();
    clock->advance(std::chrono::hours(5));
    const auto two = started();
    EXPECT_EQ(store->writes, QStringList({ "appUtilStartCount=2", "appUtilStartDateTime=" + nowText() }));
    EXPECT_EQ(two->startCount(), 1);
    // The service has to read the old start time before overwriting it: `lastStart()` still gives
    // the first start, while `currentStart()` is five hours later.
    EXPECT_EQ(two->lastStart().toMSecsSinceEpoch(), first.toLongLong());
    EXPECT_EQ(two->currentStart().toMSecsSinceEpoch(), clock->now().count());
    EXPECT_TRUE(errors.texts().isEmpty());
}

TEST_F(BannerServicesTest, AStartKeyThatCannotBeCreatedIsReportedAndLoadingGoesOn)
{
    // This is the third key to be created, so the count and the start time already exist when the
    // write fails, and the two banner keys would have come after it.
    store->failingKey = QString::fromLatin1(Keys::appUtilUsedMinutes);

    const auto service = started();

    EXPECT_EQ(errors.texts(), QStringList { QStringLiteral("secret service is locked") });
    // The keys after the failing one are skipped; the start is still counted.
    EXPECT_FALSE(store->values.contains(QString::fromLatin1(Keys::bannerStaging)));
    EXPECT_EQ(store->values.value(QString::fromLatin1(Keys::appUtilStartCount)), QStringLiteral("1"));
    EXPECT_EQ(service->startCount(), 0);
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("_startCount:0")).size(), 1);
}

// An absent `version` means that no tag matches, while an empty string means that a tag matches
// and its value is empty. The optional keeps the two apart.
struct TagCase {
    const char* body;
    std::optional<QString> version;
};

class MetaTagTable : public ::testing::TestWithParam<TagCase> { };

TEST_P(MetaTagTable, FindsTheFirstVersionTag)
{
    EXPECT_EQ(bannerVersionIn(QByteArray(GetParam().body)), GetParam().version) << GetParam().body;
}

// Letter case does not matter, and white space is accepted after the bracket and around the equals
// sign. The value needs double quotes, `srversion` must directly follow `meta` and a space, and
// the tag must end with a plain bracket, not a slash. `v_2` and an empty value are accepted, but a
// dot or the byte 0xE9 makes the tag no match.
INSTANTIATE_TEST_SUITE_P(Bodies, MetaTagTable,
    ::testing::Values(TagCase { R"(<head><meta srversion="12"></head>)", QStringLiteral("12") },
        TagCase { "< \tMETA\n  SrVersion =  \"v_2\"  >", QStringLiteral("v_2") },
        TagCase { R"(<meta srversion='12'>)", std::nullopt }, TagCase { R"(<meta srversion="">)", QString() },
        TagCase { R"(<metasrversion="1">)", std::nullopt },
        TagCase { R"(<meta name="x" srversion="1">)", std::nullopt },
        TagCase { R"(<meta srversion="1.2">)", std::nullopt },
        TagCase { R"(<meta srversion="4" />)", std::nullopt },
        TagCase { "<meta srversion=\"\xe9\">", std::nullopt },
        TagCase { R"(<meta srversion="a"><meta srversion="b">)", QStringLiteral("a") }));

TEST(BannerLocationCollector, ABodyOverOneMebibyteFailsTheFetch)
{
    ReportedErrors errors;
    LoopbackServer host;
    ASSERT_TRUE(host.start());
    ScriptedResponse page;
    // The tag takes 20 bytes, so the body is 1048576 + 20 = 1048596 bytes. As the tag stands at
    // the very front, reading only a cut-off body would still find version 3, and the empty
    // version expected below rules that out.
    page.body = QByteArray("<meta srversion=\"3\">") + QByteArray(SRBannerLocationCollector::kBodyLimit, ' ');
    host.setResponse("GET", QStringLiteral("/in-app-windows-production"), page);
    PersistentStorage storage { std::make_shared<MemorySecureStore>() };
    SRBannerLocationCollector collector(
        std::make_shared<QtHttpClient>(), QStringLiteral("https://") + host.url().authority(), storage);

    const bool collected = waitForTask(collector.collect({ SRBannerType::windowsInfo }));

    // A failed fetch does not make the collection fail: `collect()` returns true and the collector
    // is valid. The failure shows only in the empty version and the one reported error.
    EXPECT_TRUE(collected);
    EXPECT_TRUE(collector.isValid());
    EXPECT_EQ(textOf(collector.bannerVersions(), SRBannerType::windowsInfo), QString());
    ASSERT_EQ(errors.texts().size(), 1);
    EXPECT_TRUE(errors.texts().first().contains(QStringLiteral("larger than 1048576 bytes")))
        << errors.texts().first().toStdString();
}

TEST_F(BannerServicesTest, PersistenceKeepsOneVersionPerKind)
{
    SRBannerPersistence persistence(storage);
    waitForTask(persistence.store(SRBannerType::windowsInfo, QStringLiteral("5")));
    EXPECT_EQ(waitForTask(persistence.getVersion(SRBannerType::windowsInfo)), QStringLiteral("5"));

    // Storing and reading the unknown kind each log the same message, which gives the count of 2
    // below. Neither call throws, and the read yields an empty version.
    waitForTask(persistence.store(SRBannerType::unknown, QStringLiteral("5")));
    EXPECT_EQ(waitForTask(persistence.getVersion(SRBannerType::unknown)), QString());
    EXPECT_EQ(
        errors.capture
            .messagesContaining(QStringLiteral("user SRBannerType.unknown not supported to store version"))
            .size(),
        2);

    waitForTask(persistence.resetAll());
    EXPECT_EQ(store->values.value(QString::fromLatin1(Keys::bannerWindowsInfoVersion)), QString());
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("reset all data in storage")).size(), 1);
}

} // namespace
} // namespace sonorell::tests
