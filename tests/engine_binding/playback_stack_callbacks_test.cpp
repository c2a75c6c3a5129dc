// A stack's reports from the stand-in: decoded into events on the loop, every record given back once.
#include "support/engine_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/kesa_platform.h"
#include "engine_binding/kesa_playback_stack_callbacks.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstring>

namespace sonorell::testing {
namespace {

using tests::drainEvents;

// What the three streams publish, in delivery order, as one log.
struct StreamLog {
    // One list for all three streams, so that the order between events of different streams can be
    // checked too, which the separate vectors below cannot show.
    QStringList entries;
    std::vector<KesaPlaybackStackLoadProjectResult> projects;
    std::vector<KesaPlaybackStackLoadPageResult> pages;
    std::vector<KesaPlaybackStackPlaybackState> states;
    // Counts closed streams, not events: each of the three subscriptions adds one when its stream
    // ends, so 3 means that all of them have closed.
    int done = 0;
    // Stays false once a single event has arrived on another thread, so checking it at the end of
    // a test covers every event noted before.
    bool onLoopThread = true;
    std::vector<KesaStreamSubscription> subscriptions;

    // The listeners capture this object's address, so a log must not be moved or copied once it
    // follows, and it has to stay alive as long as events can still reach it.
    void follow(const KesaPlaybackStackCallbacks& callbacks)
    {
        const auto onDone = [this] { ++done; };
        subscriptions.push_back(callbacks.onProjectLoaded().listen(
            [this](const KesaPlaybackStackLoadProjectResult& event) {
                note(QStringLiteral("project ") + event.id);
                projects.push_back(event);
            },
            onDone));
        subscriptions.push_back(callbacks.onPageLoaded().listen(
            [this](const KesaPlaybackStackLoadPageResult& event) {
                note(QStringLiteral("page ") + event.uuid.toString(QUuid::WithoutBraces));
                pages.push_back(event);
            },
            onDone));
        subscriptions.push_back(callbacks.onPlaybackState().listen(
            [this](const KesaPlaybackStackPlaybackState& event) {
                note(sonorell::toString(event.state));
                states.push_back(event);
            },
            onDone));
    }

    void note(const QString& entry)
    {
        entries << entry;
        // The thread that owns the application object is the one running the loop. The old value
        // comes first in the condition, so a later event on the right thread cannot hide an
        // earlier one on the wrong thread.
        onLoopThread = onLoopThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
};

class StackCallbacks : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        startEngineThroughPlatform();
        // A fatal assertion inside the start function returns from that function only, so the
        // set-up has to stop by itself before it creates a stack without an engine.
        if (HasFatalFailure()) {
            return;
        }
        m_stack.emplace(createStack());
        // Records of earlier tests in this process may still be outstanding.
        m_baseline = unreleased();
        // The callbacks are tied to this stack's own registry. Reports flow only after
        // registerCallbacks, which makeCallbacks leaves to its caller.
        m_callbacks = makeCallbacks(m_stack->getCallbackRegistryHandle().value);
        m_callbacks->registerCallbacks();
    }

    // Some tests direct the log output into lambdas that refer to their local vectors. The output
    // is reset after each test so that no later line is written into a vector that is gone.
    void TearDown() override { DILogger::resetForTesting(); }

    // Takes the registry as a plain number so that a test can also pass 0 and see the registration
    // fail.
    std::unique_ptr<KesaPlaybackStackCallbacks> makeCallbacks(quint64 registry)
    {
        return std::make_unique<KesaPlaybackStackCallbacks>(
            stackTag(), std::make_unique<KesaNativePlaybackStackCallbacks>(KesaNativeApiHandle::box(registry)));
    }

    // The callbacks only carry the owning stack along; its identity is all that matters here.
    KesaPlaybackStack* stackTag() { return reinterpret_cast<KesaPlaybackStack*>(&m_stackTag); }

    static int unreleased() { return KESASIM(kesasim_unreleased_record_count)(); }
    // A running total per engine function. Tests read it before and after a step and look at the
    // difference.
    static int calls(const char* function) { return KESASIM(kesasim_call_count)(function); }

    // Optional because the stack can be created only once the engine is running. Declared before
    // m_callbacks, so the callbacks are destroyed first and the stack after them.
    std::optional<KesaNativePlaybackStack> m_stack;
    std::unique_ptr<KesaPlaybackStackCallbacks> m_callbacks;
    int m_baseline = 0;
    int m_stackTag = 0;
};

TEST_F(StackCallbacks, ReportsArriveOnTheLoopInOrderAndEveryRecordIsGivenBack)
{
    StreamLog log;
    log.follow(*m_callbacks);

    ASSERT_EQ(m_stack->loadProject(QStringLiteral("forest.kesamodel")), KesaNativeApiCallResult::success);
    // Advancing by 0 moves no time but lets the engine carry out the load and post its reports,
    // which wait in the ports until the loop runs.
    KESASIM(kesasim_advance)(0);
    EXPECT_GT(unreleased(), m_baseline) << "the integration library lends its records until they are given back";
    EXPECT_TRUE(log.entries.isEmpty()) << "reports reach the program only from the event loop";
    drainEvents();

    // The file holds two pages, and one project load reports each of them besides the project
    // itself.
    ASSERT_EQ(log.pages.size(), 2u);
    EXPECT_EQ(log.pages[0].uuid, kRelaxed);
    EXPECT_EQ(log.pages[1].uuid, kAction);
    for (const auto& page : log.pages) {
        EXPECT_EQ(page.stack, stackTag());
        EXPECT_TRUE(page.loaded);
        EXPECT_TRUE(page.success);
        EXPECT_FALSE(page.error.has_value());
    }
    ASSERT_EQ(log.projects.size(), 1u);
    const auto& project = log.projects[0];
    EXPECT_EQ(project.stack, stackTag());
    EXPECT_EQ(project.id, QStringLiteral("forest"));
    EXPECT_EQ(project.uuid, kForestProject);
    EXPECT_EQ(project.path, QStringLiteral("forest.kesamodel"));
    EXPECT_TRUE(project.loaded);
    EXPECT_TRUE(project.success);
    EXPECT_FALSE(project.error.has_value());
    // Delivery is also what gives the records back: the count was above the baseline before the
    // drain and is level with it now.
    EXPECT_EQ(unreleased(), m_baseline);

    // A playback's life, in the order the engine went through it.
    const quint64 playback = createPlayback(*m_stack, kRelaxed);
    ASSERT_EQ(m_stack->selectPageInstant(playback, 100, std::nullopt), KesaNativeApiCallResult::success);
    // The two steps add up to 110, which passes the 100 given to the selection, so the playback
    // has gone from starting to playing. Later, 250 passes the 200 given when the page is
    // unselected, which takes it through stopping to stopped.
    KESASIM(kesasim_advance)(50);
    KESASIM(kesasim_advance)(60);
    ASSERT_EQ(m_stack->unSelectPageInstant(playback, 200), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(250);
    drainEvents();
    ASSERT_EQ(log.states.size(), 4u);
    // Skips the first three entries, the two pages and the project of the load above, and leaves
    // the four states in their order.
    EXPECT_EQ(log.entries.mid(3), (QStringList{QStringLiteral("KesaPlaybackState.starting"),
                                               QStringLiteral("KesaPlaybackState.playing"),
                                               QStringLiteral("KesaPlaybackState.stopping"),
                                               QStringLiteral("KesaPlaybackState.stopped")}));
    // The selected flag turns with the request, not with the end of the sound: it is already false
    // in the stopping report.
    EXPECT_TRUE(log.states[0].selected);
    EXPECT_FALSE(log.states[2].selected);
    for (const auto& state : log.states) {
        // The handle is unsigned in the native API and signed in the event, hence the cast before
        // comparing.
        EXPECT_EQ(state.playback, static_cast<qint64>(playback));
        EXPECT_EQ(state.uuid, kRelaxed);
    }
    EXPECT_TRUE(log.onLoopThread);
    EXPECT_EQ(unreleased(), m_baseline);
}

TEST_F(StackCallbacks, ReportsPostedByTheEnginesOwnThreadReachTheLoop)
{
    StreamLog log;
    log.follow(*m_callbacks);
    ASSERT_EQ(m_stack->loadProject(QStringLiteral("forest.kesamodel")), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    // Delivers the load reports first, so that what arrives later is the playback's states alone.
    drainEvents();
    const quint64 playback = createPlayback(*m_stack, kRelaxed);
    ASSERT_EQ(m_stack->selectPageInstant(playback, 100, std::nullopt), KesaNativeApiCallResult::success);

    // No timing is asserted: the deadline only keeps a broken build from hanging.
    KESASIM(kesasim_set_manual_clock)(false);
    const QDeadlineTimer deadline(10000);
    // Ends as soon as both states have arrived, or after ten seconds. Each round handles events
    // for at most 10 ms, so the deadline is looked at regularly.
    while (log.states.size() < 2 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Stops the engine's own progress before the log is examined. The drain after it picks up
    // whatever had been posted by then.
    KESASIM(kesasim_set_manual_clock)(true);
    drainEvents();

    ASSERT_EQ(log.states.size(), 2u);
    EXPECT_EQ(log.states[0].state, KesaPlaybackState::starting);
    EXPECT_EQ(log.states[1].state, KesaPlaybackState::playing);
    EXPECT_TRUE(log.onLoopThread);
    EXPECT_EQ(unreleased(), m_baseline);
}

TEST_F(StackCallbacks, ADetachedHostHearsNothingMore)
{
    StreamLog log;
    log.follow(*m_callbacks);
    // The set-up has already called this function when it attached the host, so only the increase
    // counts.
    const int hostCalls = calls("KesaHostIntegration_InitHostApiDL");
    // The second call must do nothing: two detachments lead to one call into the integration
    // library.
    KesaNativePorts::detachHost();
    KesaNativePorts::detachHost();
    EXPECT_EQ(calls("KesaHostIntegration_InitHostApiDL"), hostCalls + 1);

    // Detaching does not stop the engine. It still accepts the load, but its reports can no longer
    // be posted.
    ASSERT_EQ(m_stack->loadProject(QStringLiteral("forest.kesamodel")), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    drainEvents();
    EXPECT_TRUE(log.entries.isEmpty());
    // Reports that could not be posted must not leave records outstanding either.
    EXPECT_EQ(unreleased(), m_baseline);
}

TEST_F(StackCallbacks, EngineFailuresTravelAsEventsWithTheirText)
{
    StreamLog log;
    log.follow(*m_callbacks);
    // All three calls return success because the engine merely accepts them. What went wrong
    // arrives later, as reports.
    ASSERT_EQ(m_stack->loadProject(QStringLiteral("broken.kesamodel")), KesaNativeApiCallResult::success);
    ASSERT_EQ(m_stack->loadPages({{QStringLiteral("forest.kesamodel"), kCombat}}), KesaNativeApiCallResult::success);
    ASSERT_EQ(m_stack->removeProjectById(QStringLiteral("nowhere")), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    drainEvents();

    // In the order of the calls: the broken file first, then the removal of a project that was not
    // loaded. The page failure travels on its own stream.
    ASSERT_EQ(log.projects.size(), 2u);
    EXPECT_FALSE(log.projects[0].success);
    ASSERT_TRUE(log.projects[0].error.has_value());
    EXPECT_TRUE(log.projects[0].error->contains(QStringLiteral("broken.kesamodel")));
    // A removal report has loaded false whether it worked or not, so success is what tells that
    // this one failed.
    EXPECT_FALSE(log.projects[1].loaded);
    EXPECT_FALSE(log.projects[1].success);
    EXPECT_EQ(log.projects[1].id, QStringLiteral("nowhere"));
    ASSERT_EQ(log.pages.size(), 1u);
    EXPECT_EQ(log.pages[0].uuid, kCombat);
    EXPECT_FALSE(log.pages[0].success);
    EXPECT_TRUE(log.pages[0].error.has_value());
    EXPECT_EQ(unreleased(), m_baseline);
}

// Records laid out by hand, to reach the cases the stand-in never produces.
TEST_F(StackCallbacks, RecordsAreReadAtTheirFixedOffsets)
{
    StreamLog log;
    log.follow(*m_callbacks);
    std::vector<QString> binaryLines;
    // The sink keeps a reference to the local vector. TearDown resets the output before another
    // test can log into it.
    DILogger::singleton().setOutput([&](const DILoggerSource& source, DILoggerLevel level, const QString& text) {
        binaryLines.push_back(source.typeName() + QLatin1Char(' ') + toString(level) + QLatin1Char(' ') + text);
    });
    const auto& native = m_callbacks->native();
    // The fatal assertion returns from this lambda only, so a refused post is recorded while the
    // test goes on.
    const auto post = [](const KesaReceivePort& port, KesaPortMessage::Value value) {
        ASSERT_TRUE(KesaNativePorts::post(port.nativePort(), KesaPortMessage(std::move(value))));
    };
    // RFC 4122 form is the 16 bytes in the order in which the UUID is written, the same on every
    // platform. The native records hold their UUIDs this way.
    const QByteArray uuid = kVictory.toRfc4122();

    // A successful project report carries no error, even with an error pointer set.
    KesaNativeApiLoadProjectResult project{};
    std::memcpy(project.uuid, uuid.constData(), 16);
    project.id = "victory";
    project.path = "music.kesamodel";
    project.loaded = true;
    project.success = true;
    project.error = "stale text";
    // A single record travels as its address in a 64-bit integer. The record is read when the loop
    // delivers the message, so these locals must live until after drainEvents.
    post(native.loadProjectPort(), static_cast<std::int64_t>(reinterpret_cast<quintptr>(&project)));

    // A block of three pages: three events in item order, one release after the last.
    KesaNativeApiLoadPagesResult items[3]{};
    const QUuid pages[3] = {kCombat, kCalm, kVictory};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(items[i].uuid, pages[i].toRfc4122().constData(), 16);
        // The three items differ so that mixed-up flags or offsets show: item 0 is loaded and
        // successful, item 1 only successful, item 2 only loaded and with an error text.
        items[i].loaded = i != 1;
        items[i].success = i != 2;
        items[i].error = i == 2 ? "no such page" : nullptr;
    }
    // A block travels as a list of two numbers, the address of the first item and the item count,
    // here 3.
    post(native.loadPagesPort(), std::vector<std::int64_t>{static_cast<std::int64_t>(reinterpret_cast<quintptr>(items)), 3});

    KesaNativeApiPlaybackState playing{};
    std::memcpy(playing.uuid, uuid.constData(), 16);
    playing.selected = true;
    playing.state = 2;
    playing.playback = 77;
    post(native.playbackStatePort(), static_cast<std::int64_t>(reinterpret_cast<quintptr>(&playing)));
    // A copy of the valid report with nothing but the state code changed, so the code alone is the
    // reason for dropping it.
    KesaNativeApiPlaybackState unknown = playing;
    unknown.state = 7;
    post(native.playbackStatePort(), static_cast<std::int64_t>(reinterpret_cast<quintptr>(&unknown)));

    // Read after posting but before the loop runs, because the records are given back on delivery.
    const int pagesReleased = calls("KesaHostIntegration_ReleaseLoadPagesResult");
    const int statesReleased = calls("KesaHostIntegration_ReleasePlaybackState");
    const int projectsReleased = calls("KesaHostIntegration_ReleaseLoadProjectResult");
    drainEvents();

    ASSERT_EQ(log.projects.size(), 1u);
    EXPECT_EQ(log.projects[0].id, QStringLiteral("victory"));
    EXPECT_EQ(log.projects[0].uuid, kVictory);
    EXPECT_EQ(log.projects[0].path, QStringLiteral("music.kesamodel"));
    EXPECT_FALSE(log.projects[0].error.has_value());

    ASSERT_EQ(log.pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log.pages[i].uuid, pages[i]);
        EXPECT_EQ(log.pages[i].loaded, i != 1);
        EXPECT_EQ(log.pages[i].success, i != 2);
    }
    // This item has no success, so its text is passed on, in contrast to the project above whose
    // text is ignored.
    EXPECT_EQ(log.pages[2].error, QStringLiteral("no such page"));

    ASSERT_EQ(log.states.size(), 1u) << "a state code the program does not know is dropped";
    EXPECT_EQ(log.states[0].toString(),
              QStringLiteral("KesaPlaybackStackPlaybackState uuid:{11111111-2222-4333-8444-555555555603}, "
                             "playback:{77}, selected:{true}, state:{KesaPlaybackState.playing}"));
    // The dropped report leaves exactly one line, at error level and with the offending code, so
    // it does not vanish silently.
    ASSERT_EQ(binaryLines.size(), 1u);
    EXPECT_EQ(binaryLines[0], QStringLiteral("KesaPlaybackStackCallbacks DILoggerLevel.error Ignored playback state "
                                             "report with unknown state code 7"));

    EXPECT_EQ(calls("KesaHostIntegration_ReleaseLoadPagesResult") - pagesReleased, 1);
    // Two, although only one state became an event: the report with the unknown code has to be
    // given back as well.
    EXPECT_EQ(calls("KesaHostIntegration_ReleasePlaybackState") - statesReleased, 2);
    EXPECT_EQ(calls("KesaHostIntegration_ReleaseLoadProjectResult") - projectsReleased, 1);
}

TEST_F(StackCallbacks, AMalformedMessageIsDroppedButItsRecordIsGivenBack)
{
    StreamLog log;
    log.follow(*m_callbacks);
    std::vector<QString> lines;
    DILogger::singleton().setOutput(
        [&](const DILoggerSource&, DILoggerLevel, const QString& text) { lines.push_back(text); });
    const auto& native = m_callbacks->native();
    const auto post = [](const KesaReceivePort& port, KesaPortMessage::Value value) {
        ASSERT_TRUE(KesaNativePorts::post(port.nativePort(), KesaPortMessage(std::move(value))));
    };
    KesaNativeApiLoadProjectResult project {};
    KesaNativeApiLoadPagesResult pages[1] {};
    KesaNativeApiPlaybackState state {};
    // Turns a record's address into the integer form in which the ports carry it.
    const auto address
        = [](const void* record) { return static_cast<std::int64_t>(reinterpret_cast<quintptr>(record)); };

    // Each port gets the other ports' shape: a list where one record goes, one record where a block goes.
    post(native.loadProjectPort(), std::vector<std::int64_t> { address(&project), 1 });
    post(native.loadPagesPort(), address(pages));
    // Address and count are right here, but a third number makes the list malformed. A correct
    // beginning is not enough to have the block read.
    post(native.loadPagesPort(), std::vector<std::int64_t> { address(pages), 1, 9 });
    // A list holding just an address is still not the bare address this port expects, yet the
    // address in it is used to give the record back.
    post(native.playbackStatePort(), std::vector<std::int64_t> { address(&state) });
    // Without a record there is nothing to give back.
    post(native.playbackStatePort(), QStringLiteral("text"));

    const int projectsReleased = calls("KesaHostIntegration_ReleaseLoadProjectResult");
    const int pagesReleased = calls("KesaHostIntegration_ReleaseLoadPagesResult");
    const int statesReleased = calls("KesaHostIntegration_ReleasePlaybackState");
    drainEvents();

    EXPECT_TRUE(log.entries.isEmpty()) << "nothing is guessed from a malformed message";
    // One line for each malformed message: one for projects, two for page blocks and two for
    // states.
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(calls("KesaHostIntegration_ReleaseLoadProjectResult") - projectsReleased, 1);
    EXPECT_EQ(calls("KesaHostIntegration_ReleaseLoadPagesResult") - pagesReleased, 2);
    // One and not two, since the text message carried no address. Together the ports give back
    // four records for five messages.
    EXPECT_EQ(calls("KesaHostIntegration_ReleasePlaybackState") - statesReleased, 1);
}

TEST_F(StackCallbacks, RegisteringWithoutARegistryFails)
{
    // The set-up has already registered once, so the test compares with the count at this point.
    const int registrations = calls("KesaHostIntegration_RegisterReportingCallbacks");
    const auto callbacks = makeCallbacks(0);
    try {
        callbacks->registerCallbacks();
        FAIL() << "registration without a registry must fail";
    } catch (const PlainException& error) {
        EXPECT_EQ(error.toString(), QStringLiteral("Exception: Register reporting callbacks failed"));
    }
    // The missing registry is noticed before the integration library is called, so the count has
    // not moved.
    EXPECT_EQ(calls("KesaHostIntegration_RegisterReportingCallbacks"), registrations);
}

TEST_F(StackCallbacks, AfterDisposeListenersSeeTheStreamsClosedAndReportsAreOnlyGivenBack)
{
    StreamLog log;
    log.follow(*m_callbacks);
    m_callbacks->dispose();
    EXPECT_TRUE(m_callbacks->isDisposed());
    // The engine has not been told about the disposal. It loads and reports as before, and the
    // reports have to be taken in and released without becoming events.
    ASSERT_EQ(m_stack->loadProject(QStringLiteral("forest.kesamodel")), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    drainEvents();
    EXPECT_EQ(log.done, 3);
    EXPECT_TRUE(log.entries.isEmpty());
    // Disposal ends the streams but not the duty to give records back.
    EXPECT_EQ(unreleased(), m_baseline);

    // Someone who subscribes after the disposal is told at once that the streams are closed,
    // instead of waiting for events that cannot come.
    StreamLog late;
    late.follow(*m_callbacks);
    drainEvents();
    EXPECT_EQ(late.done, 3);
}

TEST_F(StackCallbacks, ClosedPortsLeaveNoRecordBehind)
{
    StreamLog log;
    log.follow(*m_callbacks);
    ASSERT_EQ(m_stack->loadProject(QStringLiteral("forest.kesamodel")), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    // Makes sure that reports really are waiting in the ports. Without them the check after the
    // reset would prove nothing.
    ASSERT_GT(unreleased(), m_baseline);

    // Gone before the loop handed the reports out: the ports give their records back.
    m_callbacks.reset();
    // Checked before any draining: destroying the callbacks has to release the waiting records
    // itself, without help from the event loop.
    EXPECT_EQ(unreleased(), m_baseline);

    // The engine still knows the old ports; they refuse, so the engine keeps and frees its records.
    ASSERT_EQ(m_stack->loadProject(QStringLiteral("music.kesamodel")), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    EXPECT_EQ(unreleased(), m_baseline);
    // Runs the loop once more to show that no message left over from the closed ports still
    // reaches a listener.
    drainEvents();
    EXPECT_TRUE(log.entries.isEmpty());
}

} // namespace
} // namespace sonorell::testing
