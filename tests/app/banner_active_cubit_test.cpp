// Which banners a start shows, over the root scope's holder and user holder on the loopback
// back end, with the banner pages on the banner host.
#include "app/banner_fixture.h"

#include "common/data_providers/persistent_storage/persistent_storage_keys.h"

namespace sonorell::tests {
namespace {

namespace Keys = PersistentStorageKeys;

// Kept in 64 bits because the table multiplies it: 31 days is 2,678,400,000 ms, more than a 32-bit
// int can hold.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// One row of the table. Rows are filled by position, so a field added or moved here shifts the
// values in every row. The name becomes part of the test's name and must be unique, using letters,
// digits and underscores only.
struct ShowCase {
    const char* name;
    // What earlier starts left in the secure store; nothing for a first start.
    std::optional<qint64> startCount;
    // Read only when startCount is set, and taken off the harness's clock to give the stored time
    // of the last start.
    qint64 msSinceLastStart = 0;
    QString storedVersion;
    // The page's answer; none when the host names no page at all.
    int status = 200;
    // When empty, the host still answers with the row's status, but the page carries no version
    // tag.
    std::optional<QString> publishedVersion = QStringLiteral("3");
    SRBannerActiveStates expected = SRBannerActiveStates::show;
    // Text that exactly one captured message must contain. "<url>" stands for the banner page's
    // address, which is known only while the test runs.
    QString logged;
};

// Each row gets a fresh BannerTest, so its store, clock and log carry nothing over from the row
// before.
class BannerShowTable : public BannerTest, public ::testing::WithParamInterface<ShowCase> { };

TEST_P(BannerShowTable, DecidesWhetherTheBannerShows)
{
    const ShowCase& c = GetParam();
    // Tests whether a count is present, not its value: a count of 0 still fills the store, while
    // FirstStart leaves all three keys unwritten.
    if (c.startCount) {
        store(Keys::appUtilStartCount, QString::number(*c.startCount));
        // Reckoned from the harness's clock, so the edge is exact: 31 days less 3,600,000 ms is 30
        // days and 23 hours, which counts as 30 whole days.
        store(Keys::appUtilStartDateTime, QString::number(timers()->now().count() - c.msSinceLastStart));
        store(Keys::bannerWindowsInfoVersion, c.storedVersion);
    }
    servePage(
        c.publishedVersion ? bannerPage(*c.publishedVersion) : QByteArray("<html>no tag</html>"), c.status);
    // Must come before the collection, which fetches nothing while no user is signed in.
    signIn();

    const Start run = collectedStart();

    EXPECT_EQ(run.cubit->state(), c.expected);
    const QString url = hostAddress() + kBannerPath;
    if (c.expected == SRBannerActiveStates::show) {
        // Asserted rather than expected, since first() on an empty list is undefined.
        ASSERT_EQ(run.cubit->activeBanners().size(), 1);
        EXPECT_EQ(run.cubit->activeBanners().first().first, SRBannerType::windowsInfo);
        EXPECT_EQ(run.cubit->activeBanners().first().second,
            (SRBannerData { url, c.publishedVersion.value_or(QString()), c.storedVersion, true }));
    } else {
        EXPECT_TRUE(run.cubit->activeBanners().isEmpty());
    }
    // The row is const and replace() edits in place, hence the copy.
    EXPECT_EQ(
        errors.capture.messagesContaining(QString(c.logged).replace(QStringLiteral("<url>"), url)).size(), 1)
        << c.logged.toStdString();
    // The starting state is logged as "Init state", so this counts just the one move out of
    // collecting.
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("state changed ")).size(), 1);
}

// With version 3 both stored and published, count 7 is disabled after 30 days and shows after 31,
// while count 20 shows after a single day. A stored 2 against a published 3 shows with count 7
// after one day. The last two rows keep that setup and change only the page, so their disabled
// state comes from the page alone.
INSTANTIATE_TEST_SUITE_P(Cases, BannerShowTable,
    ::testing::Values(ShowCase { "FirstStart", std::nullopt, 0, {}, 200, QStringLiteral("3"),
                          SRBannerActiveStates::show, QStringLiteral("App count::0") },
        // Count 0 is a multiple of ten: even a confirmed version shows on the very first start.
        ShowCase { "FirstStartWithStoredVersion", 0, 0, QStringLiteral("3"), 200, QStringLiteral("3"),
            SRBannerActiveStates::show, QStringLiteral("same version as stored. Still showing:true") },
        ShowCase { "SeenThirtyDaysTwentyThreeHoursAgo", 7, 31 * kDayMs - 3'600'000, QStringLiteral("3"), 200,
            QStringLiteral("3"), SRBannerActiveStates::disabled,
            QStringLiteral("App not used since last start[days]:30") },
        ShowCase { "SeenThirtyOneDaysAgo", 7, 31 * kDayMs, QStringLiteral("3"), 200, QStringLiteral("3"),
            SRBannerActiveStates::show, QStringLiteral("Banner dismissed:true") },
        ShowCase { "SeenYesterdayOnTheTwentiethStart", 20, kDayMs, QStringLiteral("3"), 200,
            QStringLiteral("3"), SRBannerActiveStates::show,
            QStringLiteral("Banner SRBannerType.windowsInfo added to be shown") },
        ShowCase { "NewVersionYesterday", 7, kDayMs, QStringLiteral("2"), 200, QStringLiteral("3"),
            SRBannerActiveStates::show,
            QStringLiteral("Banner SRBannerType.windowsInfo added show:true bannerUrl:<url>") },
        ShowCase { "PageNotFound", 7, kDayMs, QStringLiteral("2"), 404, QStringLiteral("3"),
            SRBannerActiveStates::disabled, QStringLiteral("Error response from <url>") },
        ShowCase { "PageWithoutMetaTag", 7, kDayMs, QStringLiteral("2"), 200, std::nullopt,
            SRBannerActiveStates::disabled,
            QStringLiteral(
                "No Version Found or Banner SRBannerType.windowsInfo Url not existing. Url:(<url>)") }),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

// No collection can run in this process: the holder is `disabled` as it is made, before any
// collection and whoever is signed in, so that nothing waits for it.
TEST_F(BannerTest, HostsThatCanCollectNothingDisableTheHolderAtOnce)
{
    servePage(bannerPage(QStringLiteral("3")));
    // The same server as the accepted address, differing only in the scheme.
    const QString httpHost = QStringLiteral("http://") + pages().url().authority();
    for (const QString& host : { QString(), httpHost }) {
        // Passing a host, even an empty one, makes start() build a new service and holder instead
        // of taking the root scope's.
        const Start run = start(host);
        EXPECT_EQ(run.cubit->state(), SRBannerActiveStates::disabled) << host.toStdString();
        // The user holder is shared by both rounds: the first checks the state before sign-in, the
        // second with the user already signed in.
        if (!std::holds_alternative<UserLoggedInState>(userBloc()->state())) {
            signIn();
        }
        waitForTask(run.cubit->forceCollect());
        harness.settle();
        EXPECT_EQ(run.cubit->state(), SRBannerActiveStates::disabled) << host.toStdString();
        EXPECT_TRUE(run.cubit->activeBanners().isEmpty());
    }
    EXPECT_TRUE(pages().requests().isEmpty());
    // The searched text ends in the http address, so a message about the empty host would not
    // count here.
    EXPECT_EQ(errors.capture
                  .messagesContaining(
                      QStringLiteral("Banner host refused, it is not an https address: ") + httpHost)
                  .size(),
        1);
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("state changed SRBannerActiveStates.disabled"))
                  .size(),
        2);
}

TEST_F(BannerTest, TheRootScopeMakesTheServiceAndTheHolderOnFirstLookup)
{
    EXPECT_FALSE(harness.isMade<SRAppUtilService>());
    EXPECT_FALSE(harness.isMade<SRBannerActiveCubit>());

    // Only the holder is asked for; the service has to come into being as something the holder
    // needs.
    const auto cubit = harness.get<SRBannerActiveCubit>();

    EXPECT_EQ(cubit->bannerHost(), hostAddress());
    const QStringList made = harness.created();
    ASSERT_TRUE(made.contains(QStringLiteral("SRAppUtilService")));
    EXPECT_LT(made.indexOf(QStringLiteral("SRAppUtilService")),
        made.indexOf(QStringLiteral("SRBannerActiveCubit")));
    // No collection has been asked for yet, so the holder stays in its starting state.
    EXPECT_EQ(cubit->state(), SRBannerActiveStates::collecting);
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Init state SRBannerActiveStates.collecting"))
                  .size(),
        1);
}

TEST_F(BannerTest, NothingHappensWithoutASignedInUser)
{
    servePage(bannerPage(QStringLiteral("3")));
    const Start run = start();
    ASSERT_TRUE(std::holds_alternative<UserInitial>(userBloc()->state()));
    // The task still finishes without a user, and the state stays collecting instead of turning
    // disabled.
    waitForTask(run.cubit->forceCollect());

    EXPECT_EQ(run.cubit->state(), SRBannerActiveStates::collecting);
    EXPECT_TRUE(pages().requests().isEmpty());
}

TEST_F(BannerTest, ConfirmingTheLastBannerStoresItsVersionUntilAReset)
{
    servePage(bannerPage(QStringLiteral("v_7")));
    signIn();
    {
        const Start first = collectedStart();
        ASSERT_EQ(first.cubit->state(), SRBannerActiveStates::show);
        QList<SRBannerActiveStates> published;
        // Subscribed after the collection, so the list receives only what the confirmation
        // publishes. The subscription is declared after the list it writes to and is therefore
        // destroyed before it.
        const auto subscription
            = first.cubit->listen([&published](SRBannerActiveStates state) { published << state; });

        first.cubit->markAsShown(SRBannerType::windowsInfo, 12);
        // Published at once; the write follows without being awaited.
        EXPECT_EQ(first.cubit->state(), SRBannerActiveStates::confirmed);
        harness.settle();
        EXPECT_EQ(published, QList<SRBannerActiveStates> { SRBannerActiveStates::confirmed });
        EXPECT_EQ(stored(Keys::bannerWindowsInfoVersion), QStringLiteral("v_7"));
        EXPECT_EQ(errors.capture
                      .messagesContaining(QStringLiteral(
                          "store banner as seen version type:SRBannerType.windowsInfo version:v_7"))
                      .size(),
            1);
    }

    // Later that day, the second start: nothing to show.
    harness.advance(std::chrono::hours(3));
    // The stored v_7 equals the published version, and neither the days passed nor the start count
    // calls for showing it again.
    EXPECT_EQ(collectedStart().cubit->state(), SRBannerActiveStates::disabled);

    {
        const Start third = collectedStart();
        waitForTask(third.cubit->resetAll());
        // Holds whether the reset removes the entry or blanks it, as a missing key also reads as
        // an empty string.
        EXPECT_EQ(stored(Keys::bannerWindowsInfoVersion), QString());
        // Nothing leads back within a run.
        EXPECT_EQ(third.cubit->state(), SRBannerActiveStates::disabled);
    }
    // With no stored version to match v_7, the same page shows again on the next start.
    EXPECT_EQ(collectedStart().cubit->state(), SRBannerActiveStates::show);
}

TEST_F(BannerTest, TheStagingFlagFetchesTheStagingPage)
{
    // Written before the start, so that the collection finds it in the store.
    store(Keys::bannerStaging, QStringLiteral("true"));
    ScriptedResponse page;
    page.body = bannerPage(QStringLiteral("9"));
    // Set directly because servePage() answers only on the production path, for which this test
    // sets no page.
    pages().setResponse("GET", QStringLiteral("/in-app-windows-staging"), page);
    signIn();

    const Start run = collectedStart();

    EXPECT_EQ(run.cubit->state(), SRBannerActiveStates::show);
    ASSERT_EQ(run.cubit->activeBanners().size(), 1);
    EXPECT_EQ(run.cubit->activeBanners().first().second.bannerUrl,
        hostAddress() + QStringLiteral("/in-app-windows-staging"));
}

TEST_F(BannerTest, MarkingAnotherKindOrBeforeShowingPublishesNothing)
{
    servePage(bannerPage(QStringLiteral("3")));
    signIn();
    const Start run = start();
    // Nothing has been collected yet, so there is no banner to confirm and the state must not jump
    // to confirmed.
    run.cubit->markAsShown(SRBannerType::windowsInfo, 1);
    EXPECT_EQ(run.cubit->state(), SRBannerActiveStates::collecting);

    waitForTask(run.cubit->forceCollect());
    // The collected banner is of another kind, so it stays on show.
    run.cubit->markAsShown(SRBannerType::unknown, 1);
    EXPECT_EQ(run.cubit->state(), SRBannerActiveStates::show);
    // Gives a mistaken write time to land before the store is read.
    harness.settle();
    EXPECT_EQ(stored(Keys::bannerWindowsInfoVersion), QString());
}

} // namespace
} // namespace sonorell::tests
