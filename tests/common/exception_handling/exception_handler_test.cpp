/*
 * Follows an error from the place where it is reported to the log and the upload of the log file.
 * The handler turns an error into a record, decides whether it is ignored or severe, writes it to
 * the log and starts a quiet period, after which the log is uploaded once. Errors reach it
 * directly, through failed contracts, through Qt messages and from a guarded main routine. The
 * fixture replaces the clock, the upload, the debugger and the connectivity, while the LogUpload
 * tests use the real upload code against a local server. Handler, storage, contract callback and
 * Qt message handler are global, so each test has to put them back.
 */
#include "common/blocs/exception_occurred_cubit.h"
#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/persistence/db_exceptions.h"
#include "common/services/crashlytics/crashlytics.h"
#include "common/services/storage/storage.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "engine_binding/native/kesa_api_error_exception.h"
#include "platform/i_connectivity.h"
#include "platform/i_debugger.h"
#include "support/fresh_locator.h"
#include "support/log_capture.h"
#include "utils/logger/logger.h"
#include "support/loopback_server.h"
#include "support/virtual_timers.h"
#include "utils/bloc/next_turn.h"
#include "utils/contracts.h"

#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include "build_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

class FakeConnectivity : public IConnectivity {
public:
    // Can be switched during a test, because the value is read anew at each check.
    bool online = true;
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        co_return QList<ConnectivityResult>{online ? ConnectivityResult::wifi : ConnectivityResult::none};
    }
};

class CountingDebugger : public IDebugger {
public:
    int breaks = 0;
    // Claims that no debugger is attached, while breaks still counts the requests to break, so a
    // test never really stops.
    bool isAttached() const override { return false; }
    void breakIntoDebugger() override { ++breaks; }
};

// A subtype of an ignored type: type matches are exact, so it is not ignored.
class SubNoInternetException : public SRNoInternetException {
    SR_EXCEPTION_TYPE(SubNoInternetException, SRNoInternetException)
};

// An engine call failure, the kind of error that the severity filter picks out both bare and
// wrapped.
std::exception_ptr kesaError()
{
    return std::make_exception_ptr(KesaApiErrorException(KesaApiOperation::stackCreatePlayback, KesaNativeApiCallResult::operationFailed));
}

class ExceptionHandlerTest : public ::testing::Test {
protected:
    // The handler is created with its replacements first and registered afterwards, since
    // registerCallbacks() is called on the current instance. From then on failed contracts and Qt
    // messages go to it.
    void SetUp() override
    {
        connectivity = std::make_shared<FakeConnectivity>();
        locator.add<IConnectivity>(connectivity);
        debugger = std::make_shared<CountingDebugger>();
        SRExceptionHandler::Dependencies deps;
        // A plain pointer to a member of the fixture: the handler must be gone before the timers
        // are, which TearDown() sees to.
        deps.scheduler = &timers;
        // Counts instead of uploading, so these tests need neither a server nor a log file.
        deps.uploadWithError = [this](std::exception_ptr, QString) { ++uploads; };
        deps.debugger = debugger;
        SRExceptionHandler::setInstanceForTesting(std::make_unique<SRExceptionHandler>(deps));
        handler().registerCallbacks();
    }
    // Takes back the global hooks before dropping the handler, so that nothing can call into it
    // afterwards. Contracts are also set to throw again, as other tests in the same process may
    // expect.
    void TearDown() override
    {
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
        qInstallMessageHandler(nullptr);
        SRExceptionHandler::setInstanceForTesting(nullptr);
    }
    static SRExceptionHandler& handler() { return SRExceptionHandler::instance(); }

    tests::FreshLocator locator;
    tests::VirtualTimers timers;
    std::shared_ptr<FakeConnectivity> connectivity;
    std::shared_ptr<CountingDebugger> debugger;
    int uploads = 0;
};

} // namespace

TEST_F(ExceptionHandlerTest, IgnoreAndSevereFiltersTable)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool ignored;
        bool severe;
    };
    // Gives the inner error a stack text of its own, as an error has that was caught in one place
    // and reported in another.
    const auto wrap = [](std::exception_ptr inner) {
        return std::make_exception_ptr(SRWrappedException(inner, QStringLiteral("#0 inner (x.cpp:1)")));
    };
    // The ignore filter compares exact types on the error as given, so a wrapped
    // SRNoInternetException is not ignored, but its match on text does see through the wrapper.
    // Severity also looks inside: the engine failure is severe with or without one. The two flags
    // are independent, and a plain error has neither.
    const Case cases[] = {
        {"invalid credentials", std::make_exception_ptr(InvalidUserCredentialException()), true, false},
        {"no internet", std::make_exception_ptr(SRNoInternetException()), true, false},
        {"subtype of an ignored type", std::make_exception_ptr(SubNoInternetException()), false, false},
        {"network", std::make_exception_ptr(SRNetworkException(std::make_exception_ptr(PlainException()), {})), true,
         false},
        {"wrapped ignored type", wrap(std::make_exception_ptr(SRNoInternetException())), false, false},
        {"wrapped text match", wrap(std::make_exception_ptr(PlainException(
                                   QStringLiteral("Unable to load asset: assets/images/universe/x.png")))),
         true, false},
        {"engine call failure", kesaError(), false, true},
        {"wrapped engine call failure", wrap(kesaError()), false, true},
        {"database error outside developer mode", std::make_exception_ptr(DbException(QStringLiteral("db"))), false,
         false},
        {"plain", std::make_exception_ptr(std::runtime_error("boom")), false, false},
    };
    for (const Case& c : cases) {
        // process() builds the record without going through reportError(), so both flags can be
        // checked even for errors that reporting would drop.
        const SRExceptionData data = handler().process(c.error, QStringLiteral("#0 here (y.cpp:2)"), {});
        EXPECT_EQ(handler().ignoreFilter().isFiltered(c.error), c.ignored) << c.name;
        ASSERT_NE(data.exception, nullptr) << c.name;
        EXPECT_EQ(data.exception->isSevere(), c.severe) << c.name;
    }
}

TEST_F(ExceptionHandlerTest, DatabaseErrorsAreSevereOnlyInDeveloperMode)
{
    // Starts in developer mode. The mode is looked up when an error is processed, so switching it
    // below affects the next error.
    tests::LogCapture capture(true);
    const auto error = std::make_exception_ptr(DbException(QStringLiteral("db")));
    EXPECT_TRUE(handler().process(error, {}, {}).exception->isSevere());
    capture.setDeveloperMode(false);
    // A new object, so that nothing the first pass left on the earlier exception can influence the
    // second answer.
    const auto other = std::make_exception_ptr(DbException(QStringLiteral("db")));
    EXPECT_FALSE(handler().process(other, {}, {}).exception->isSevere());
}

TEST_F(ExceptionHandlerTest, WrappedErrorUsesItsOwnStackAndMessagesMerge)
{
    // The stack stored in the wrapper wins over the one passed with the report, because it shows
    // where the error arose.
    const auto wrapped = std::make_exception_ptr(SRWrappedException(kesaError(), QStringLiteral("#0 stored (a.cpp:3)")));
    const SRExceptionData data = handler().process(wrapped, QStringLiteral("#0 reported (b.cpp:4)"), {});
    EXPECT_EQ(data.stack, QStringLiteral("#0 stored (a.cpp:3)"));

    const auto own = std::make_exception_ptr(SRException(QStringLiteral("M")));
    // The message given with the report goes in front of the exception's own, on a separate line:
    // "X" and "M" become "X\nM".
    const SRExceptionData merged = handler().process(own, {}, QStringLiteral("X"));
    EXPECT_EQ(merged.exception->message(), QStringLiteral("X\nM"));
    try {
        std::rethrow_exception(own);
    } catch (const SRException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("X\nM")) << "the reported object itself carries the message";
    }

    // A std::runtime_error cannot carry the extra message, so it is put into a wrapper that does.
    // The wrapper's message is just "X"; the text "f" stays with the inner error.
    const SRExceptionData foreign = handler().process(std::make_exception_ptr(std::runtime_error("f")), {},
                                                      QStringLiteral("X"));
    EXPECT_EQ(foreign.exception->typeName(), QStringLiteral("SRWrappedException"));
    EXPECT_EQ(foreign.exception->message(), QStringLiteral("X"));
    // Ids count up by one for each processed error. This holds only while nothing else is
    // processed between these two calls.
    EXPECT_EQ(foreign.id, merged.id + 1);
}

TEST_F(ExceptionHandlerTest, BurstOfErrorsGivesOneUploadAfterTheQuietPeriod)
{
    tests::InitialisedLogCapture capture;
    // The errors come at 0, 100 and 200 ms, and the loop ends at 300 ms. Each one restarts the
    // quiet period of 500 ms, so the upload is due at 700 ms.
    for (int i = 0; i < 3; ++i) {
        handler().reportError(std::make_exception_ptr(std::runtime_error("burst")));
        timers.advance(100ms);
    }
    EXPECT_EQ(uploads, 0);
    // Moves the time to 699 ms, one millisecond short of the end; the next step of 1 ms reaches
    // it.
    timers.advance(399ms);
    EXPECT_EQ(uploads, 0);
    timers.advance(1ms);
    EXPECT_EQ(uploads, 1);
    // The elapsed timer does not start itself again, so a long wait adds no second upload.
    timers.advance(5s);
    EXPECT_EQ(uploads, 1);
    EXPECT_EQ(capture.messagesContaining(QStringLiteral("Debounce timer started")).size(), 3);
    EXPECT_EQ(capture.messagesContaining(QStringLiteral("Debounce timer elapsed: Log sent")).size(), 1);
}

TEST_F(ExceptionHandlerTest, IgnoredErrorWritesOnlyTheInfoLine)
{
    tests::InitialisedLogCapture capture;
    handler().reportError(std::make_exception_ptr(InvalidUserCredentialException()));
    // Longer than the quiet period, so an upload would have happened if one had been scheduled.
    timers.advance(1s);
    EXPECT_EQ(uploads, 0);
    EXPECT_EQ(handler().presentation().queuedCount(), 0);
    // Compares the whole log, which also rules out an error record and a line about the timer.
    EXPECT_EQ(capture.messages(),
              QStringList{QStringLiteral("[C:SRExceptionHandler] Exception ignored. Type: InvalidUserCredentialException, "
                                         "Text: ") + InvalidUserCredentialException().toString()});
}

TEST_F(ExceptionHandlerTest, ContractFailureBecomesARecord)
{
    tests::InitialisedLogCapture capture;
    // With the handler registered, a failed contract does not throw: the call returns and the
    // lines below it run. The failure asks the debugger to break once and is then recorded.
    Contracts::require(false, QStringLiteral("X"));
    EXPECT_EQ(debugger->breaks, 1);
    const QStringList records = capture.messagesContaining(QStringLiteral("Error/Exception (id="));
    ASSERT_EQ(records.size(), 1);
    // The contract hands over plain text and no exception object, so the record names the type as
    // "String".
    EXPECT_TRUE(records[0].contains(QStringLiteral(" - Error type : String")));
    EXPECT_TRUE(records[0].contains(QStringLiteral(" - Text :\n Assertion failed but not thrown\nX\n")));
}

TEST_F(ExceptionHandlerTest, SecretsInExceptionDataAreMaskedInTheLog)
{
    tests::InitialisedLogCapture capture;
    // Masking goes by the key: the values under "clientSecret" and "anonymousPassword" must not
    // appear, while the one under "clientId" stays readable in the same record.
    const QVariantMap environment{{QStringLiteral("clientId"), QStringLiteral("sonorell-app")},
                                  {QStringLiteral("clientSecret"), QStringLiteral("s3cr3t")},
                                  {QStringLiteral("anonymousPassword"), QStringLiteral("hunter2")}};
    handler().reportError(std::make_exception_ptr(SRException(QStringLiteral("bad record"), environment)));
    const QString log = capture.messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("sonorell-app")));
    EXPECT_FALSE(log.contains(QStringLiteral("s3cr3t")));
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

TEST_F(ExceptionHandlerTest, GuardedRunReportsWhatEscapesTheMainRoutine)
{
    tests::InitialisedLogCapture capture;
    handler().runGuarded([]() -> QCoro::Task<void> {
        // Puts the throw into a later turn of the event loop. runGuarded() has returned by then,
        // so an ordinary try block around the call could not catch the error.
        co_await nextTurn();
        throw std::runtime_error("escaped");
    });
    // Lets the delayed part of the routine run; without it the log would still lack the error.
    tests::drainEvents();
    const QStringList lines = capture.messages();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.contains(QStringLiteral("[C:SRExceptionHandler] --- Error caught on top level: main function ---")));
    EXPECT_EQ(capture.messagesContaining(QStringLiteral("escaped")).size(), 1);
}

// Records on which thread each quiet-period timer is started, i.e. where an error was processed.
class RecordingScheduler final : public ITimeoutScheduler {
public:
    // Does not keep or run the callback, so no upload can follow. The caller still gets a token
    // that is not null, as it would for a running timer.
    std::shared_ptr<void> schedule(std::chrono::milliseconds, std::function<void()>) override
    {
        threads.push_back(QThread::currentThread());
        return std::make_shared<int>(0);
    }
    std::vector<QThread*> threads;
};

TEST_F(ExceptionHandlerTest, QtMessagesFromOtherThreadsAreHandledOnTheEventLoop)
{
    RecordingScheduler scheduler;
    SRExceptionHandler::Dependencies deps;
    deps.scheduler = &scheduler;
    deps.debugger = debugger;
    // registerCallbacks() is not called again: the Qt message handler set up by SetUp() stays in
    // place and passes its messages to whichever instance is current.
    SRExceptionHandler::setInstanceForTesting(std::make_unique<SRExceptionHandler>(deps));

    std::unique_ptr<QThread> worker(QThread::create([] {
        // Of these two messages one starts a quiet period, as the count of 1 below shows.
        qWarning("warning from a worker");
        qCritical("critical from a worker");
    }));
    worker->start();
    // Waiting blocks this thread without running its events. Whatever the worker queued is
    // therefore still pending at the next check, and an entry there could come only from the
    // worker itself.
    worker->wait();
    EXPECT_TRUE(scheduler.threads.empty()) << "the worker must not run the handler itself";
    // Delivers the queued message, so the handler runs on this thread.
    tests::drainEvents();
    ASSERT_EQ(scheduler.threads.size(), 1u);
    EXPECT_EQ(scheduler.threads[0], QThread::currentThread());
}

// The real upload path: online, outside developer mode, against the loopback store.
TEST(LogUpload, UploadsTheLogFileUnderItsVersionFolder)
{
    tests::InitialisedLogCapture capture;
    // Gives the log file a line that can be found again in the body of the upload.
    Logger().info(LogModule::startup, "a line to upload");
    tests::FreshLocator locator;
    auto connectivity = std::make_shared<FakeConnectivity>();
    locator.add<IConnectivity>(connectivity);
    tests::LoopbackServer server;
    ASSERT_TRUE(server.start());
    // The store is used in three steps, each with its own reply: sign in for a token, send the
    // file, then ask for its download address.
    server.setResponse("POST", QStringLiteral("/store/auth/anonymous"), tests::ScriptedResponse::json(R"({"idToken":"tok"})"));
    server.setResponse("POST", QStringLiteral("/store/files"), tests::ScriptedResponse::json("{}"));
    server.setResponse("GET", QStringLiteral("/store/files/download-url"),
                       tests::ScriptedResponse::json(R"({"downloadUrl":"https://example.invalid/log"})"));
    // The connection check asks the IConnectivity in the locator, so the fake has to be registered
    // before an upload starts.
    Storage::setInstance(std::make_unique<Storage>(
        std::make_shared<HttpCloudFileStore>(CloudFileStoreSettings{server.url(QStringLiteral("/store")), QStringLiteral("key")}),
        [] { return Util::hasInternetConnection(); }));

    const auto [path, address] = waitForTask(Crashlytics::uploadLogToStorage());
    EXPECT_EQ(path, Logger::logPath());
    EXPECT_EQ(address, QStringLiteral("https://example.invalid/log"));
    ASSERT_EQ(server.requests().size(), 3);
    // The sign-in is identified by the API key from the settings; the request after it carries the
    // token "tok" from the reply.
    EXPECT_EQ(server.requests()[0].headers.value("x-api-key"), QByteArray("key"));
    const tests::RecordedRequest& upload = server.requests()[1];
    EXPECT_EQ(upload.headers.value("authorization"), QByteArray("Bearer tok"));
    const QString reference = QStringLiteral("sr-log-win/") + QStringLiteral(SONORELL_APP_VERSION) + QLatin1Char('/')
        + QFileInfo(path).fileName();
    // The name travels inside the query, where its slashes may be percent-encoded, so it is
    // decoded fully before the comparison.
    EXPECT_EQ(QUrlQuery(upload.query).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), reference);
    EXPECT_TRUE(upload.body.contains("a line to upload"));

    // Offline or in developer mode nothing leaves the machine.
    server.clearRequests();
    connectivity->online = false;
    EXPECT_EQ(waitForTask(Crashlytics::uploadLogToStorage()), (QPair<QString, QString>()));
    connectivity->online = true;
    // The connection is back at this point, so developer mode alone is what stops the upload. Both
    // refusals give a pair of empty strings and no error.
    capture.setDeveloperMode(true);
    EXPECT_EQ(waitForTask(Crashlytics::uploadLogToStorage()), (QPair<QString, QString>()));
    EXPECT_TRUE(server.requests().isEmpty());

    // The global storage points at the server of this test, which ends with the scope.
    Storage::setInstance(nullptr);
}

// A failing upload is logged once and does not start another quiet period.
TEST(LogUpload, AFailedUploadIsOnlyLogged)
{
    tests::InitialisedLogCapture capture;
    tests::FreshLocator locator;
    locator.add<IConnectivity>(std::make_shared<FakeConnectivity>());
    tests::LoopbackServer server;
    ASSERT_TRUE(server.start());
    // The sign-in already fails, so the upload stops at its first request; the check for one
    // request below relies on that.
    server.setResponse("POST", QStringLiteral("/store/auth/anonymous"), tests::ScriptedResponse::json("{}", 500));
    Storage::setInstance(std::make_unique<Storage>(
        std::make_shared<HttpCloudFileStore>(CloudFileStoreSettings{server.url(QStringLiteral("/store")), QStringLiteral("key")}),
        [] { return Util::hasInternetConnection(); }));
    tests::VirtualTimers timers;
    // uploadWithError is left unset, so the handler takes its real upload path through Crashlytics
    // and Storage.
    SRExceptionHandler::Dependencies deps;
    deps.scheduler = &timers;
    SRExceptionHandler::setInstanceForTesting(std::make_unique<SRExceptionHandler>(deps));

    SRExceptionHandler::instance().reportError(std::make_exception_ptr(std::runtime_error("boom")));
    // Ends the quiet period on the virtual clock and so starts the upload.
    timers.advance(500ms);
    // The request itself takes real time, which the virtual timers cannot advance, so this runs
    // the event loop until the line appears or ten seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.messagesContaining(QStringLiteral("Log upload failed:")).isEmpty(); }, 10000));
    EXPECT_EQ(capture.messagesContaining(QStringLiteral("Log upload failed:")).size(), 1);
    // A second line here would mean that the failure was reported as a new error, which would lead
    // to an upload after each failed upload.
    EXPECT_EQ(capture.messagesContaining(QStringLiteral("Debounce timer started")).size(), 1);
    EXPECT_EQ(server.requests().size(), 1);

    // The handler holds a plain pointer to the local timers, so it is removed before they go out
    // of scope.
    SRExceptionHandler::setInstanceForTesting(nullptr);
    Storage::setInstance(nullptr);
}
