// What the stand-in reports through the host API, which the binding's ports rely on.
#include "support/engine_fixture.h"

#include "engine_binding/native/kesa_native_host_integration.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <set>

#include <sys/stat.h>

namespace sonorell::testing {
namespace {

// Each callback gets its own port, which is how a recorded message is matched to its kind of
// report. The numbers only have to differ.
constexpr std::int64_t kProjectPort = 11;
constexpr std::int64_t kPagesPort = 12;
constexpr std::int64_t kStatePort = 13;
constexpr std::int64_t kTracePort = 99;

class EngineReports : public EngineFixture {
protected:
    // The host API and the trace port are set before startEngine(), or the trace text of the start
    // would not be recorded; one test looks for it.
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(m_integration.initHostApiDL(m_host.api()));
        m_integration.setTraceOutputCallback(kTracePort);
        startEngine();
    }

    // The engine thread may be posting; the recording host must be detached before it goes.
    void TearDown() override { m_integration.initHostApiDL(nullptr); }

    // Callbacks are registered per stack, so a stack made with plain createStack() does not report
    // to these three ports. With true, an adaptive select ends the page that played before.
    KesaNativePlaybackStack createRegisteredStack(bool stackFlag = false)
    {
        KesaNativePlaybackStack stack = createStack(stackFlag);
        m_integration.registerReportingCallbacks(stack.getCallbackRegistryHandle().value, kProjectPort, kPagesPort,
                                                 kStatePort);
        return stack;
    }

    // The playback-state reports posted so far, released as the binding would.
    std::vector<KesaNativeApiPlaybackState> takeStates()
    {
        std::vector<KesaNativeApiPlaybackState> states;
        // take() empties the host's list, so messages on the other ports are dropped here as well,
        // without a release of their records.
        for (const auto& message : m_host.take()) {
            if (message.port == kStatePort) {
                const auto address = static_cast<quint64>(message.integers.at(0));
                // Copied before the release, because the record must not be read through its
                // address afterwards.
                states.push_back(*reinterpret_cast<const KesaNativeApiPlaybackState*>(address));
                m_integration.releasePlaybackState(address);
            }
        }
        return states;
    }

    // The engine posts into this object until TearDown() hands over a null host API.
    RecordingHost m_host;
    KesaNativeHostIntegration m_integration;
};

// Follows one load from call to release. The return value only says that the request was accepted;
// the outcome comes in two messages, one for the block of pages and one for the project.
TEST_F(EngineReports, ProjectLoadPostsThePageBlockAndTheProjectRecordUntilReleased)
{
    const KesaNativePlaybackStack stack = createRegisteredStack();
    m_host.take();
    ASSERT_EQ(stack.loadProject(QStringLiteral("forest.kesamodel")), KesaNativeApiCallResult::success);
    EXPECT_TRUE(m_host.take().empty()) << "reports come from the engine's time, not from the call";
    // Under the manual clock, reports go out when the test advances it. 0 delivers what is due
    // without letting time pass.
    KESASIM(kesasim_advance)(0);

    const auto messages = m_host.take();
    const RecordingHost::Message* pages = nullptr;
    const RecordingHost::Message* project = nullptr;
    for (const auto& message : messages) {
        if (message.port == kPagesPort) {
            pages = &message;
        } else if (message.port == kProjectPort) {
            project = &message;
        }
    }
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(project, nullptr);
    // Each test starts a fresh engine, but records of earlier tests may still be outstanding.
    const int unreleased = KESASIM(kesasim_unreleased_record_count)();
    EXPECT_GE(unreleased, 2);

    // A list of two integers: the first item's address and the count; items are 32 bytes apart.
    ASSERT_EQ(pages->integers.size(), 2u);
    EXPECT_EQ(pages->integers[1], 2);
    // Read as raw bytes, so the memory layout itself is tested. An item starts with the 16 bytes
    // of the page's UUID, followed by its flags at 16 and 17; the next item starts at 32.
    const auto* items = reinterpret_cast<const std::uint8_t*>(pages->integers[0]);
    EXPECT_EQ(kesaDecodeUuid(items), kRelaxed);
    EXPECT_EQ(kesaDecodeUuid(items + 32), kAction);
    EXPECT_EQ(items[16], 1); // loaded
    EXPECT_EQ(items[17], 1); // success

    // The record holds the UUID in bytes 0 to 15, a pointer to the id at 16, a pointer to the path
    // at 24 and flags at 32 and 33. These offsets need 8-byte pointers: 16 + 8 = 24, 24 + 8 = 32.
    const auto* record = reinterpret_cast<const std::uint8_t*>(project->integers.at(0));
    const auto text = [&](std::size_t offset) {
        const char* pointer = nullptr;
        std::memcpy(&pointer, record + offset, sizeof pointer);
        return kesaDecodeUtf8(pointer);
    };
    EXPECT_EQ(kesaDecodeUuid(record), kForestProject);
    EXPECT_EQ(text(16), QStringLiteral("forest"));
    EXPECT_EQ(text(24), QStringLiteral("forest.kesamodel"));
    EXPECT_EQ(record[32], 1);
    EXPECT_EQ(record[33], 1);

    // One call with the first item's address releases the whole page block. Block and project
    // record count as one each, so the number outstanding falls by 2.
    m_integration.releaseLoadPagesResult(static_cast<quint64>(pages->integers[0]));
    m_integration.releaseLoadProjectResult(static_cast<quint64>(project->integers[0]));
    EXPECT_EQ(KESASIM(kesasim_unreleased_record_count)(), unreleased - 2);
    // A repeated or mistaken release is ignored.
    m_integration.releaseLoadProjectResult(static_cast<quint64>(project->integers[0]));
    // This address was already released as a page block and is now passed to the release for
    // another kind of record.
    m_integration.releasePlaybackState(static_cast<quint64>(pages->integers[0]));
    EXPECT_EQ(KESASIM(kesasim_unreleased_record_count)(), unreleased - 2);
}

TEST_F(EngineReports, FailuresTravelAsReportsWithTheirText)
{
    const KesaNativePlaybackStack stack = createRegisteredStack();
    m_host.take();
    // All three calls return success although each request fails later: the project cannot be
    // loaded, kCombat is not among the pages of forest.kesamodel, and no project "nowhere" is
    // loaded.
    ASSERT_EQ(stack.loadProject(QStringLiteral("broken.kesamodel")), KesaNativeApiCallResult::success);
    ASSERT_EQ(stack.loadPages({{QStringLiteral("forest.kesamodel"), kCombat}}), KesaNativeApiCallResult::success);
    ASSERT_EQ(stack.removeProjectById(QStringLiteral("nowhere")), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);

    // Loads and removals both answer on the project port, in the order of the calls: index 0 is
    // the broken load, index 1 the removal.
    std::vector<const KesaNativeApiLoadProjectResult*> projects;
    const KesaNativeApiLoadPagesResult* page = nullptr;
    const auto messages = m_host.take();
    for (const auto& message : messages) {
        if (message.port == kProjectPort) {
            projects.push_back(reinterpret_cast<const KesaNativeApiLoadProjectResult*>(message.integers[0]));
        } else if (message.port == kPagesPort) {
            page = reinterpret_cast<const KesaNativeApiLoadPagesResult*>(message.integers[0]);
        }
    }
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_FALSE(projects[0]->success);
    EXPECT_EQ(kesaDecodeUtf8(projects[0]->path), QStringLiteral("broken.kesamodel"));
    EXPECT_TRUE(kesaDecodeUtf8(projects[0]->error).contains(QStringLiteral("broken.kesamodel")));
    EXPECT_FALSE(projects[1]->success);
    // loaded tells a load from a removal, and success tells how it went. The failed removal has
    // both false; the failed page load below has loaded true.
    EXPECT_FALSE(projects[1]->loaded);
    EXPECT_EQ(kesaDecodeUtf8(projects[1]->id), QStringLiteral("nowhere"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->loaded);
    EXPECT_FALSE(page->success);
    EXPECT_NE(page->error, nullptr);
}

// Opening a pipe would wait for a writer for ever and a device would be read without end.
TEST_F(EngineReports, OnlyRegularFilesAreReadAsProjects)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.filePath(QStringLiteral("pipe.kesamodel"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const KesaNativePlaybackStack stack = createRegisteredStack();
    m_host.take();
    // A pipe, a device and a directory all exist but are not regular files. Each path is accepted
    // by the call and refused in the report.
    for (const QString& path : {pipe, QStringLiteral("/dev/zero"), folder.path()}) {
        ASSERT_EQ(stack.loadProject(path), KesaNativeApiCallResult::success);
        KESASIM(kesasim_advance)(0);
        std::vector<RecordingHost::Message> reports;
        for (auto& message : m_host.take()) {
            if (message.port == kProjectPort) {
                reports.push_back(std::move(message));
            }
        }
        ASSERT_EQ(reports.size(), 1u) << path.toStdString();
        const auto address = static_cast<quint64>(reports[0].integers.at(0));
        const auto* report = reinterpret_cast<const KesaNativeApiLoadProjectResult*>(address);
        EXPECT_FALSE(report->success) << path.toStdString();
        EXPECT_TRUE(kesaDecodeUtf8(report->error).contains(QStringLiteral("is not a file")))
            << kesaDecodeUtf8(report->error).toStdString();
        // Released last, because the error text above is read through the record.
        m_integration.releaseLoadProjectResult(address);
    }
}

// The state numbers are the KesaPlaybackState codes: 0 stopped, 1 starting, 2 playing, 3 stopping.
TEST_F(EngineReports, SelectionsFadeInAndEveryUnselectEndsStopped)
{
    const KesaNativePlaybackStack stack = createRegisteredStack();
    loadProject(stack, QStringLiteral("forest.kesamodel"));
    const quint64 relaxed = createPlayback(stack, kRelaxed);
    const quint64 idle = createPlayback(stack, kAction);
    m_host.take();
    // Taken after the set-up, whose own records are still outstanding. takeStates() releases what
    // it reads, so the number must be the same again later.
    const int unreleased = KESASIM(kesasim_unreleased_record_count)();

    ASSERT_EQ(stack.selectPageInstant(relaxed, 100, std::nullopt), KesaNativeApiCallResult::success);
    // 50 of the fade's 100 have passed, so the single report says starting.
    KESASIM(kesasim_advance)(50);
    auto states = takeStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].state, 1);
    EXPECT_TRUE(states[0].selected);
    EXPECT_EQ(states[0].playback, relaxed);
    EXPECT_EQ(kesaDecodeUuid(states[0].uuid), kRelaxed);
    // 50 + 60 = 110 is past 100: the fade is over and one more report says playing.
    KESASIM(kesasim_advance)(60);
    states = takeStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].state, 2);

    ASSERT_EQ(stack.unSelectPageInstant(relaxed, 200), KesaNativeApiCallResult::success);
    ASSERT_EQ(stack.unSelectPageAdaptive(idle), KesaNativeApiCallResult::success);
    // 250 covers the fade of 200 in one step. The reports keep their order in time: relaxed is
    // stopping and idle stopped at once, then relaxed is stopped when the fade ends.
    KESASIM(kesasim_advance)(250);
    states = takeStates();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].playback, relaxed);
    EXPECT_EQ(states[0].state, 3);
    EXPECT_FALSE(states[0].selected);
    // The playback that never started hears of its un-select too.
    EXPECT_EQ(states[1].playback, idle);
    EXPECT_EQ(states[1].state, 0);
    EXPECT_EQ(states[2].playback, relaxed);
    EXPECT_EQ(states[2].state, 0);
    EXPECT_EQ(KESASIM(kesasim_unreleased_record_count)(), unreleased);

    // Removing the page stops what still plays it.
    ASSERT_EQ(stack.selectPageInstant(idle, 0, std::nullopt), KesaNativeApiCallResult::success);
    // Select and removal are both requested before the clock moves. Two reports follow, and the
    // last is the stop caused by the removal.
    ASSERT_EQ(stack.removePages({kAction}), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(0);
    states = takeStates();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].state, 0);
    // With its page gone, the select is refused in the return value itself, unlike the failed
    // loads, which are accepted and reported later.
    EXPECT_EQ(stack.selectPageInstant(idle, 0, std::nullopt), KesaNativeApiCallResult::operationFailed);
}

TEST_F(EngineReports, AnAdaptiveSelectOnTheMusicStackEndsThePreviousMusic)
{
    const KesaNativePlaybackStack music = createRegisteredStack(true);
    // Both stacks load the same project, so the flag is what makes them behave differently.
    const KesaNativePlaybackStack globals = createRegisteredStack(false);
    loadProject(music, QStringLiteral("music.kesamodel"));
    loadProject(globals, QStringLiteral("music.kesamodel"));
    const quint64 combat = createPlayback(music, kCombat);
    const quint64 calm = createPlayback(music, kCalm);
    ASSERT_EQ(music.selectPageAdaptive(combat, true, std::nullopt), KesaNativeApiCallResult::success);
    KESASIM(kesasim_advance)(1100);
    EXPECT_EQ(state(combat), 2);

    ASSERT_EQ(music.selectPageAdaptive(calm, false, std::nullopt), KesaNativeApiCallResult::success);
    // Combat is stopping before the clock has moved: the select of calm triggers it. The next step
    // of 1100 is long enough for combat to end and calm to reach playing.
    EXPECT_EQ(state(combat), 3);
    KESASIM(kesasim_advance)(1100);
    EXPECT_EQ(state(combat), 0);
    EXPECT_EQ(state(calm), 2);

    // Other stacks layer their pages.
    const quint64 first = createPlayback(globals, kCombat);
    const quint64 second = createPlayback(globals, kCalm);
    globals.selectPageAdaptive(first, false, std::nullopt);
    globals.selectPageAdaptive(second, false, std::nullopt);
    KESASIM(kesasim_advance)(1100);
    EXPECT_EQ(state(first), 2);
    EXPECT_EQ(state(second), 2);
}

TEST_F(EngineReports, HandlesAreNeverReusedAndTraceTextCarriesItsLevel)
{
    KESASIM(kesasim_advance)(0);
    const auto messages = m_host.take();
    bool traced = false;
    for (const auto& message : messages) {
        if (message.port == kTracePort && message.text) {
            // rfind with position 0 tests for a prefix: a 3, four section signs (C2 A7 in UTF-8)
            // and the message. The literal is split before "Engine" because E is a hex digit and
            // would be read as part of the escape.
            traced = traced || message.text->rfind("3\xC2\xA7\xC2\xA7\xC2\xA7\xC2\xA7" "Engine started", 0) == 0;
        }
    }
    EXPECT_TRUE(traced);

    std::set<quint64> handles = {m_engineHandle->handle()};
    const KesaNativePlaybackStack stack = createRegisteredStack();
    loadProject(stack, QStringLiteral("forest.kesamodel"));
    handles.insert(stack.handle()->handle());
    handles.insert(createPlayback(stack, kRelaxed));

    KESASIM(kesasim_reset)();
    KESASIM(kesasim_set_manual_clock)(true);
    // The box still holds the handle from before the reset, so it is cleared before a new engine
    // is started into it.
    m_engineHandle->setHandle(0);
    startEngine();
    const KesaNativePlaybackStack again = createStack();
    loadProject(again, QStringLiteral("forest.kesamodel"));
    for (const quint64 handle : {m_engineHandle->handle(), again.handle()->handle(), createPlayback(again, kRelaxed)}) {
        // insert().second is false for a value already in the set, so a handle equal to an earlier
        // one of whichever kind fails here.
        EXPECT_TRUE(handles.insert(handle).second) << handle;
    }
}

TEST_F(EngineReports, ThePlatformChannelAnswersItsTwoMethods)
{
    EXPECT_EQ(m_integration.invokePlatformMethod(QStringLiteral("loadPlatformIntegration")), 0);
    EXPECT_EQ(m_integration.invokePlatformMethod(QStringLiteral("initPlatformIntegration")), 0);
    EXPECT_NE(m_integration.invokePlatformMethod(QStringLiteral("somethingElse")), 0);
    // The answer is passed on as a plain integer, so the forced 5 arrives unchanged for a method
    // that returned 0 before.
    KESASIM(kesasim_force_result)("KesaHostIntegration_InvokePlatformMethod", 5);
    EXPECT_EQ(m_integration.invokePlatformMethod(QStringLiteral("loadPlatformIntegration")), 5);
}

TEST_F(EngineReports, TheEngineThreadMovesTimeOnByItself)
{
    const KesaNativePlaybackStack stack = createRegisteredStack();
    loadProject(stack, QStringLiteral("forest.kesamodel"));
    const quint64 playback = createPlayback(stack, kRelaxed);
    ASSERT_EQ(stack.selectPageInstant(playback, 0, std::nullopt), KesaNativeApiCallResult::success);
    KESASIM(kesasim_set_manual_clock)(false);
    // No timing is asserted: the engine's own thread only has to get there.
    QElapsedTimer waited;
    waited.start();
    // Ends when the state is 2 or after 10000 ms, so an engine thread that stands still fails the
    // check below instead of hanging the run.
    while (state(playback) != 2 && waited.elapsed() < 10000) {
        QThread::yieldCurrentThread();
    }
    EXPECT_EQ(state(playback), 2);
    // Puts the clock back under manual control, so the engine's thread no longer moves time during
    // what follows.
    KESASIM(kesasim_set_manual_clock)(true);
}

} // namespace
} // namespace sonorell::testing
