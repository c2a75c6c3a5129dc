/*
 * Lets a test drive playback stacks over a simulated engine without blocking. Asynchronous work is
 * started detached and writes its end into a shared record; the engine's clock is then moved on
 * and pending events are delivered, after which the record can be read. A second route bypasses
 * the engine: records filled by hand are posted on the stack's own ports as plain addresses, so
 * the fixture owns them until it is destroyed. Log lines are gathered from SetUp to TearDown.
 */
#pragma once

#include "support/raised.h"
#include "support/engine_fixture.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "engine_binding/base/di_logger.h"
#include "engine_binding/kesa_platform.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/model/kesa_project.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "support/log_capture.h"

#include <QStringList>

#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace sonorell::testing {

// What a task ended with, followed without blocking so that a test can see it still pending.
template <typename T>
struct Outcome {
    // Set last, after success and failure alike: once true, exactly one of `value` and `error` is
    // filled.
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;

    QString errorText() const { return sonorell::errorText(error); }
    QString errorType() const { return sonorell::errorTypeName(error); }
};

// Both parameters are taken by value, so the coroutine's frame owns the task and a share of the
// outcome while it is suspended.
template <typename T>
QCoro::Task<void> recordOutcome(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        T value = co_await std::move(task);
        outcome->value.emplace(std::move(value));
    } catch (...) {
        // Catching everything keeps the exception out of the detached coroutine, where no caller
        // could receive it.
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// The caller and the running coroutine share the outcome, so a test may drop its pointer while the
// task is still pending.
template <typename T>
std::shared_ptr<Outcome<T>> follow(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    startDetached(recordOutcome(std::move(task), outcome));
    return outcome;
}

// Every state a playback publishes, in order.
struct StateLog {
    std::vector<KesaPlaybackState> states;
    KesaStreamSubscription subscription;

    // The listener captures `this`, so a log must stay where it was built: a copy's subscription
    // would still write to the first object. `states` is declared before the subscription, so it
    // exists before the first event and outlives the listener.
    explicit StateLog(const KesaPlayback& playback)
        : subscription(playback.stateChanges().listen([this](KesaPlaybackState state) { states.push_back(state); }))
    {
    }
};

// A started engine with the program's stack factory over it; the binding's log lines collected.
class StackFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        startEngineThroughPlatform();
        // A fatal assertion in a called function only returns from that function, so the failure
        // is checked here before the engine is used.
        if (HasFatalFailure()) {
            return;
        }
        m_factory = std::make_unique<KesaPlaybackStackFactory>(m_engine->createPlaybackStackFactory());
        DILogger::singleton().setOutput([this](const DILoggerSource& source, DILoggerLevel level, const QString& text) {
            // A line reads type, level, text, parted by spaces; `mid(14)` drops the first 14
            // characters of the level's name.
            m_lines << source.typeName() + QLatin1Char(' ') + toString(level).mid(14) + QLatin1Char(' ') + text;
        });
    }

    // The output set in SetUp captures this fixture and must not outlive it.
    void TearDown() override { DILogger::resetForTesting(); }

    // Moves the engine's time on and delivers what it reported.
    static void settle(std::uint32_t milliseconds = 0)
    {
        // Time moves first, so that reports caused by the step are already queued when events are
        // drained. With 0 the clock stands still and only waiting events are delivered.
        KESASIM(kesasim_advance)(milliseconds);
        tests::drainEvents();
    }

    // For tasks that finish within one settle at zero milliseconds. One that needs engine time
    // belongs with `follow` and `settle(ms)` instead. A task's exception is rethrown here, as if
    // the test had awaited it.
    template <typename T>
    static T run(QCoro::Task<T> task)
    {
        const auto outcome = follow(std::move(task));
        settle();
        EXPECT_TRUE(outcome->done) << "the operation did not complete";
        if (outcome->error) {
            std::rethrow_exception(outcome->error);
        }
        return std::move(*outcome->value);
    }

    std::shared_ptr<KesaPlaybackStack> createStack(const QString& symbol, bool stackFlag = false)
    {
        return m_factory->create(symbol, stackFlag);
    }

    // Loads pages of the test content the way the program loads a preset's pages.
    static QList<std::shared_ptr<KesaPage>> loadPages(KesaPlaybackStack& stack, const QString& file,
                                                      const QList<QUuid>& uuids)
    {
        QList<KesaPageLocation> locations;
        for (const QUuid& uuid : uuids) {
            locations.append({file, uuid});
        }
        return run(stack.loadPages(locations));
    }

    static std::shared_ptr<KesaPagePlayback> playbackOf(const std::shared_ptr<KesaPlaybackStack>& stack,
                                                        const QUuid& page)
    {
        auto playback = KesaPage::withUuid(page, stack)->createPlayback();
        EXPECT_NE(playback, nullptr);
        return playback;
    }

    static int calls(const char* function) { return KESASIM(kesasim_call_count)(function); }

    static QString raised(const std::function<void()>& call) { return tests::raisedText(call); }

    // What `call` writes to the console.
    static std::string console(const std::function<void()>& call)
    {
        ::testing::internal::CaptureStdout();
        call();
        return ::testing::internal::GetCapturedStdout();
    }

    // Reports laid out by hand and posted on the stack's ports, for what the stand-in never sends.
    struct PageReport {
        QUuid uuid;
        bool loaded = true;
        bool success = true;
        // Only the pointer is passed on, so the text must outlive the report's delivery; a string
        // literal does.
        const char* error = nullptr;
    };

    // Sends one message of two integers, the block's address and its length: two reports give
    // {address, 2}. A failed post ends only this helper, and the calling test runs on.
    void postPageReports(const KesaPlaybackStack& stack, const std::vector<PageReport>& reports)
    {
        // The block gets its full size at once and is not resized later, so the address posted
        // below stays good.
        auto& block = m_pageBlocks.emplace_back(reports.size());
        for (std::size_t i = 0; i < reports.size(); ++i) {
            std::memcpy(block[i].uuid, reports[i].uuid.toRfc4122().constData(), 16);
            block[i].loaded = reports[i].loaded;
            block[i].success = reports[i].success;
            block[i].error = reports[i].error;
        }
        const std::vector<std::int64_t> message{static_cast<std::int64_t>(reinterpret_cast<quintptr>(block.data())),
                                                static_cast<std::int64_t>(block.size())};
        ASSERT_TRUE(KesaNativePorts::post(stack.callbacks().native().loadPagesPort().nativePort(),
                                          KesaPortMessage(message)));
    }

    void postProjectReport(const KesaPlaybackStack& stack, const char* id, const char* path, bool loaded,
                           bool success, const char* error = nullptr, const QUuid& uuid = kForestProject)
    {
        // Appending to a deque leaves earlier elements in place, so records already posted keep
        // their addresses. `id`, `path` and `error` are stored as bare pointers and must live as
        // long as the record is read.
        auto& record = m_projectRecords.emplace_back();
        std::memcpy(record.uuid, uuid.toRfc4122().constData(), 16);
        record.id = id;
        record.path = path;
        record.loaded = loaded;
        record.success = success;
        record.error = error;
        ASSERT_TRUE(KesaNativePorts::post(stack.callbacks().native().loadProjectPort().nativePort(),
                                          KesaPortMessage(static_cast<std::int64_t>(reinterpret_cast<quintptr>(&record)))));
    }

    // `playback` and `selected` are taken as given and not checked against the stack, so a test
    // can report on a playback that does not exist.
    void postStateReport(const KesaPlaybackStack& stack, qint64 playback, KesaPlaybackState state, bool selected)
    {
        auto& record = m_stateRecords.emplace_back();
        record.selected = selected;
        record.state = static_cast<std::int32_t>(state);
        record.playback = static_cast<std::uint64_t>(playback);
        ASSERT_TRUE(KesaNativePorts::post(stack.callbacks().native().playbackStatePort().nativePort(),
                                          KesaPortMessage(static_cast<std::int64_t>(reinterpret_cast<quintptr>(&record)))));
    }

    // Matches anywhere in the line, type and level included, and respects case.
    QStringList linesContaining(const QString& part) const { return m_lines.filter(part); }

    std::unique_ptr<KesaPlaybackStackFactory> m_factory;
    QStringList m_lines;
    // Deques, not vectors: a growing vector would move its elements and leave posted addresses
    // dangling.
    std::deque<std::vector<KesaNativeApiLoadPagesResult>> m_pageBlocks;
    std::deque<KesaNativeApiLoadProjectResult> m_projectRecords;
    std::deque<KesaNativeApiPlaybackState> m_stateRecords;
};

} // namespace sonorell::testing
