/*
 * Exercises the version check with a real HTTP client and a loopback server, comparing a fixed app
 * version, 1.36.3, with the required version in a served YAML file. A test sets the response, the
 * environment or the online flag, runs the check, then reads its result, the log, the reported
 * errors and the requests the host saw. Failures to load or read the config are expected to let
 * the program start; a required version newer than the app is not. The resolve tests start from
 * such a failed check and script the user's answer. The last plain test covers how the config
 * address is built from the host setting.
 */
#include "core/startup/startup_check/sr_startup_check_version.h"

#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/services/server_config/sr_server_config_provider.h"
#include "common/utils/http/qt_http_client.h"
#include "common/utils/task_utils.h"
#include "core/startup/startup_check/i_version_check_prompt.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/recording_exit.h"
#include "support/reported_errors.h"
#include "support/test_protected_settings.h"
#include "support/virtual_timers.h"
#include "utils/time/delay.h"

#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;
using namespace std::chrono_literals;

namespace {

// Taken from the provider, so the path served here follows any change to the path it requests.
const QString kConfigPath = QString::fromLatin1(SRServerConfigProvider::kConfigPath);

// A loopback port that is bound but never listens: a connection there is refused at once, whatever
// the machine's load, where a name lookup of an unknown host can take longer than the check allows.
// Holding the port keeps another test's server from taking it.
class RefusedPort {
public:
    RefusedPort()
    {
        // If socket, bind or getsockname fails, m_url stays empty, which the fixture reports as a
        // test failure while it builds its settings.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port in address is zero, so bind picks a free one; getsockname then writes it back
        // in network byte order, and ntohs converts it for the URL.
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_url = QStringLiteral("https://127.0.0.1:%1").arg(ntohs(address.sin_port));
        }
    }
    ~RefusedPort()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would hold the same descriptor, and the two destructors would close it twice.
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;

    QString url() const { return m_url; }

private:
    int m_fd = -1;
    QString m_url;
};

class Selected final : public ISelectedEnvironmentKeyDataProvider {
public:
    EnvironmentKey getSelectedEnvironmentKey() const override { return key; }
    QCoro::Task<void> storeSelectedEnvironmentKey(EnvironmentKey chosen) override
    {
        key = chosen;
        co_return;
    }
    EnvironmentKey key = EnvironmentKey::production;
};

class RecordingPrompt final : public IVersionCheckPrompt {
public:
    // Both versions go into one entry in a fixed order, as in "1.36.3 -> 1.37", so a test would
    // notice if the check passed them the wrong way round.
    QCoro::Task<bool> ask(QObject* /*context*/, QString current, QString required) override
    {
        asked << current + QStringLiteral(" -> ") + required;
        co_return answer;
    }
    bool answer = false;
    QStringList asked;
};

// The check against a content host on loopback HTTPS, with the real plain client; staging points
// at a loopback port that refuses every connection, so a request there fails. The check's time
// limit runs on virtual timers nobody advances (the limit has tests of its own below), so the real
// clock never ends a check here.
class VersionCheckTest : public ::testing::Test {
public:
    void serve(const QByteArray& yaml, int status = 200)
    {
        ScriptedResponse response;
        response.status = status;
        response.body = yaml;
        host.setResponse("GET", kConfigPath, response);
    }
    bool run() { return waitForTask(check.startupCheck()); }
    QStringList messages(const QString& part) const { return errors.capture.messagesContaining(part); }

    // Declaration order matters below: the settings lambda uses host and staging, and the check's
    // lambdas use online and delays, so those must be declared before the member that reaches them
    // through this.
    ReportedErrors errors { true };
    LoopbackServer host;
    RefusedPort staging;
    // The lambda is called at once, during construction, because the host has to be running before
    // its port can go into the settings. It uses EXPECT rather than ASSERT, since a failed ASSERT
    // returns without a value and wouldn't compile in a lambda that returns one.
    TestProtectedSettings settings { [this] {
        EXPECT_TRUE(host.start());
        EXPECT_FALSE(staging.url().isEmpty());
        nlohmann::json values = TestProtectedSettings::defaults();
        // Production gets a bare host and port while staging gets a full https address, so the
        // fixture uses both forms of the setting.
        values["OrrinProductionAssetUri"] = host.url().authority().toStdString();
        values["OrrinStagingAssetUri"] = staging.url().toStdString();
        return values;
    }() };
    // The fixture keeps its own pointer to the objects handed to the check, so a test can change
    // the key or the answer after the check is built.
    std::shared_ptr<Selected> selected = std::make_shared<Selected>();
    std::shared_ptr<RecordingPrompt> prompt = std::make_shared<RecordingPrompt>();
    bool online = true;
    QList<std::chrono::milliseconds> delays;
    // The online lambda reads the flag when it is called, so a test may change it until then. The
    // pause lambda notes the length asked for and finishes at once, so retries cost no real time.
    SRStartupCheckVersion check { selected, settings.handler, std::make_shared<QtHttpClient>(), prompt,
        [] { return QStringLiteral("1.36.3"); }, [this]() -> QCoro::Task<bool> { co_return online; },
        [this](std::chrono::milliseconds delay) -> QCoro::Task<void> {
            delays << delay;
            co_return;
        },
        std::make_shared<VirtualTimers>() };
};

// The config lines are put under "config:" as they are, so callers must indent them by at least
// two spaces to match the nesting in the cases below.
QByteArray configFile(
    const QByteArray& config, const QByteArray& meta = "meta: {version: \"1\", type: config}\n")
{
    return meta + "config:\n" + config;
}

// The field valid is false where the required version is newer than 1.36.3, the version the
// fixture gives the check.
struct VersionCase {
    const char* name;
    QByteArray file;
    const char* required;
    bool valid;
};

class VersionCaseTest : public VersionCheckTest, public ::testing::WithParamInterface<VersionCase> { };

TEST_P(VersionCaseTest, TakesTheRequiredVersionThatFitsTheApp)
{
    serve(GetParam().file);

    EXPECT_EQ(run(), GetParam().valid);

    EXPECT_EQ(check.checkResult(), std::optional<bool>(GetParam().valid));
    EXPECT_EQ(check.currentVersion(), "1.36.3");
    EXPECT_EQ(check.requiredVersion(), QString::fromLatin1(GetParam().required));
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join('\n').toStdString();
    // One request shows that a file which loads is fetched once, whether or not the app then
    // passes.
    EXPECT_EQ(host.requestsTo(kConfigPath).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, VersionCaseTest,
    ::testing::Values(VersionCase { "NewerKeySkipped",
                          configFile("  version:\n"
                                     "    1.30.0: {last_valid_version: \"1.0\"}\n"
                                     "    1.40.0: {last_valid_version: \"1.40.0\"}\n"
                                     "    1.36.0: {last_valid_version: \"1.36.1\"}\n"),
                          "1.36.1", true },
        VersionCase { "EqualKeyApplies",
            configFile("  version:\n    1.36.3: {last_valid_version: \"1.37\"}\n"), "1.37", false },
        VersionCase { "DefaultWhenNoKeyFits",
            configFile("  version:\n"
                       "    1.40.0: {last_valid_version: \"1.40\"}\n"
                       "    1.30.0: {note: none}\n"
                       "  default: {last_valid_version: \"1.36.3\"}\n"),
            "1.36.3", true },
        VersionCase { "NumericMetaVersionAccepted",
            configFile("  default: {last_valid_version: \"1.36.4\"}\n", "meta: {version: 1, type: config}\n"),
            "1.36.4", false },
        VersionCase {
            "NumberReadAsWritten", configFile("  default: {last_valid_version: 1.40}\n"), "1.40", false },
        VersionCase { "MappingCountsAsAbsent",
            configFile("  version:\n    1.36.0: {last_valid_version: {major: 2}}\n"
                       "  default: {last_valid_version: \"1.2\"}\n"),
            "1.2", true },
        VersionCase { "VersionNotAMapping",
            configFile("  version: [1.36.0]\n  default: {last_valid_version: \"1.36.2\"}\n"), "1.36.2",
            true }),
    [](const auto& info) { return std::string(info.param.name); });

// The field reported is the number of error reports expected, which separates quiet outcomes from
// those that pass but are still reported. The field requests defaults to one, so a case names it
// only when retries are expected.
struct PassingCase {
    const char* name;
    QByteArray file;
    int status;
    int reported;
    const char* logged;
    int requests = 1;
};

class PassingCaseTest : public VersionCheckTest, public ::testing::WithParamInterface<PassingCase> { };

TEST_P(PassingCaseTest, LetsTheProgramStart)
{
    serve(GetParam().file, GetParam().status);

    EXPECT_TRUE(run());

    EXPECT_EQ(errors.texts().size(), GetParam().reported) << errors.texts().join('\n').toStdString();
    EXPECT_EQ(messages(QString::fromLatin1(GetParam().logged)).size(), 1) << GetParam().logged;
    EXPECT_EQ(host.requestsTo(kConfigPath).size(), GetParam().requests);
    EXPECT_TRUE(prompt->asked.isEmpty());
}

// A missing file and a wrong meta block pass without a report, while broken YAML reports one
// error. OversizedBody pads a valid meta line with a YAML comment of 300 * 1024 characters, so its
// size and not its syntax is at issue; it is requested three times but reported once. The last two
// cases hold a key or a required version with a part that isn't a whole number, which is reported
// and still doesn't stop the start.
INSTANTIATE_TEST_SUITE_P(Files, PassingCaseTest,
    ::testing::Values(
        PassingCase { "NotFound", "", 404, 0, "SRServerConfigLoader returned configMap which is null" },
        PassingCase { "InvalidYaml", "meta: [version: 1\n", 200, 1,
            "SRServerConfigLoader returned configMap which is null" },
        PassingCase { "WrongMeta",
            configFile("  default: {last_valid_version: \"9\"}\n", "meta: {version: 2, type: config}\n"), 200,
            0, "server config version:2, type:config mismatch. Startup with src default values" },
        PassingCase { "NoEntry", configFile("  version: {}\n"), 200, 0,
            "compare with required last valid: isValid:true" },
        PassingCase { "OversizedBody",
            "meta: {version: \"1\", type: config}\n#" + QByteArray(300 * 1024, 'x'), 200, 1,
            "SRServerConfigLoader returned configMap which is null", 3 },
        PassingCase { "NonIntegerKey",
            configFile("  version:\n    1.x.0: {last_valid_version: \"9\"}\n    1.2.0: {}\n"), 200, 1,
            "lastValidVersion:" },
        PassingCase { "NonIntegerRequired", configFile("  default: {last_valid_version: \"1.37-beta\"}\n"),
            200, 1, "lastValidVersion:1.37-beta" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckTest, OfflineCheckPassesWithoutARequest)
{
    online = false;

    EXPECT_TRUE(run());

    EXPECT_TRUE(host.requests().isEmpty());
    EXPECT_TRUE(messages(QStringLiteral("Check SR version complies")).isEmpty());
}

TEST_F(VersionCheckTest, NotFoundIsOnlyAWarningAndNotRetried)
{
    serve("", 404);

    EXPECT_TRUE(run());

    EXPECT_EQ(messages(QStringLiteral("Missing response from https://")).size(), 1);
    EXPECT_EQ(messages(QStringLiteral("Loading server config from server failed")).size(), 1);
    EXPECT_EQ(messages(QStringLiteral("Orrin : \" EnvironmentKey.production, local:false")).size(), 1);
    // An empty list means that no pause was asked for, so the 404 was taken as final and not as a
    // failed attempt to repeat.
    EXPECT_TRUE(delays.isEmpty());
}

TEST_F(VersionCheckTest, UnreachableHostIsTriedThreeTimesASecondApart)
{
    selected->key = EnvironmentKey::staging;

    EXPECT_TRUE(run());

    // Three pauses for three attempts: one also follows the last attempt. The list holds the
    // lengths asked for, as the fixture's pause returns at once.
    EXPECT_EQ(delays, QList<std::chrono::milliseconds>({ 1000ms, 1000ms, 1000ms }));
    EXPECT_EQ(errors.texts().size(), 1);
    EXPECT_EQ(messages(QStringLiteral("Try request from ") + staging.url()).size(), 1);
    // The production host must see nothing, which shows that the selected key decided where the
    // requests went.
    EXPECT_TRUE(host.requests().isEmpty());
}

// The check on virtual time, where the limit finds it waiting: on a host that took the request and
// holds its answer, or in a pause after a failed attempt (longer here than the limit). Either way
// the check ends at the limit with no attempt after it, and passes as on a network error.
struct LimitCase {
    const char* name;
    EnvironmentKey environment;
    std::chrono::milliseconds pause;
    // Requests the production host should have seen, both when the wait begins and after the
    // limit; it is zero for staging, whose attempts go to the refusing port instead.
    qsizetype requests;
};

class LimitCaseTest : public VersionCheckTest, public ::testing::WithParamInterface<LimitCase> { };

TEST_P(LimitCaseTest, EndsAtTheTimeLimit)
{
    const auto gate = std::make_shared<ResponseGate>();
    // The answer's head goes out, its body never comes: an empty body would already be whole.
    ScriptedResponse held;
    held.body = "meta: {version: \"1\", type: config}\n";
    held.gate = gate;
    host.setResponse("GET", kConfigPath, held);
    selected->key = GetParam().environment;
    const auto timers = std::make_shared<VirtualTimers>();
    // The fixture's check can't be used here, because its pauses end at once and the test has no
    // handle on its timers. This one shares its timers with the test, and its pause lambda ignores
    // the length asked for and waits for the case's own on those same timers.
    SRStartupCheckVersion limited { selected, settings.handler, std::make_shared<QtHttpClient>(), prompt,
        [] { return QStringLiteral("1.36.3"); }, []() -> QCoro::Task<bool> { co_return true; },
        [timers, pause = GetParam().pause](std::chrono::milliseconds) { return delay(*timers, pause); },
        timers };
    const QString failed = QStringLiteral("Repeating action");

    QCoro::Task<bool> running = limited.startupCheck();
    // Virtual time may move only once the check is really waiting. With the held answer, that is
    // when the host has the request. For staging, the request count of zero is true from the
    // start, so the logged failure of the first attempt is awaited instead.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return host.requestsTo(kConfigPath).size() == GetParam().requests
            && (GetParam().requests == 1 || messages(failed).size() == 1);
    }));
    // One millisecond short of the limit the check must still be running, and the next millisecond
    // must end it; together the two steps pin the limit exactly.
    timers->advance(SRStartupCheckVersion::kCheckLimit - 1ms);
    drainEvents();
    EXPECT_FALSE(running.isReady());
    timers->advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }));

    EXPECT_TRUE(waitForTask(std::move(running)));
    EXPECT_EQ(host.requestsTo(kConfigPath).size(), GetParam().requests);
    // For the held answer this message wasn't awaited above, so here it shows that the attempt cut
    // off by the limit is logged as failed too, once.
    EXPECT_EQ(messages(failed).size(), 1);
    EXPECT_EQ(messages(QStringLiteral("SRServerConfigLoader returned configMap which is null")).size(), 1);
    EXPECT_TRUE(prompt->asked.isEmpty());
    // Opened after the last expectation, so the rest of the held answer can't be what ended the
    // check.
    gate->open();
}

// The staging pause of 60'000 ms must stay longer than kCheckLimit; if it were shorter, a second
// attempt could start before the limit and the single logged failure would no longer hold.
INSTANTIATE_TEST_SUITE_P(Waits, LimitCaseTest,
    ::testing::Values(LimitCase { "HeldAnswer", EnvironmentKey::production, 1000ms, 1 },
        LimitCase { "PauseAfterAFailedAttempt", EnvironmentKey::staging, 60'000ms, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SRServerConfigProviderTest, BuildsTheAddressFromTheHostSetting)
{
    const QList<QPair<QString, QString>> cases = {
        { "content.example.test", "https://content.example.test/srconfig/online_sonorell_config.yaml" },
        { "127.0.0.1:4431", "https://127.0.0.1:4431/srconfig/online_sonorell_config.yaml" },
        { "https://content.example.test/",
            "https://content.example.test/srconfig/online_sonorell_config.yaml" },
        { "https://127.0.0.1:4431/x", "https://127.0.0.1:4431/srconfig/online_sonorell_config.yaml" },
        // Plain HTTP stays only on the loopback address.
        { "http://127.0.0.1:4431", "http://127.0.0.1:4431/srconfig/online_sonorell_config.yaml" },
        { "http://content.example.test",
            "https://content.example.test/srconfig/online_sonorell_config.yaml" },
        { "http://localhost:4431", "https://localhost:4431/srconfig/online_sonorell_config.yaml" },
    };
    for (const auto& [setting, url] : cases) {
        EXPECT_EQ(SRServerConfigProvider::configUrlFor(setting), url) << setting.toStdString();
    }
}

class VersionResolveTest : public VersionCheckTest {
public:
    // Required 1.37 is newer than 1.36.3, so each test here begins with a failed check whose two
    // versions are ready for the prompt. The member exits is built before this body runs, so an
    // exit during the check would be recorded too.
    VersionResolveTest()
    {
        serve(configFile("  default: {last_valid_version: \"1.37\"}\n"));
        EXPECT_FALSE(run());
    }
    InstalledRecordingExit exits;
};

TEST_F(VersionResolveTest, GoingOnKeepsTheProgram)
{
    prompt->answer = true;

    EXPECT_TRUE(waitForTask(check.startUpResolve(nullptr)));
    // Queued work gets its turn before the codes are read, so an exit that was merely posted would
    // still show up.
    drainEvents();

    EXPECT_EQ(prompt->asked, QStringList { "1.36.3 -> 1.37" });
    EXPECT_TRUE(exits.codes().isEmpty());
}

TEST_F(VersionResolveTest, ClosingShutsTheProgramDown)
{
    // The prompt's answer was left at false, which means closing: the resolve step returns false
    // and the program exits with code 0.
    EXPECT_FALSE(waitForTask(check.startUpResolve(nullptr)));
    drainEvents();

    EXPECT_EQ(exits.codes(), QList<int> { 0 });
    EXPECT_EQ(messages(QStringLiteral("User close app on version check")).size(), 1);
}

} // namespace
