#include "common/widgets/painting/paint_ahead.h"

#include "common/widgets/painting/blur.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace sonorell {

namespace {

// Drawings started by paintAhead, kept as they end. Shared with the helpers: one that starts only
// after every drawing was taken (the pool busy with other work, an unpacking or a copy) finds
// nothing to do, and the paint never waits for it to start.
struct AheadRun {
    enum : int { kDrawing = 0, kDrawn = 1, kFailed = 2 };

    std::vector<PaintAheadJob> jobs;
    std::unique_ptr<std::atomic<int>[]> state;
    std::atomic<size_t> next { 0 };
    std::atomic<int> started { 0 };
    QSemaphore ended;
    // The caller's alone.
    std::vector<char> settled;
    size_t settledCount = 0;

    void work()
    {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            int outcome = kFailed;
            try {
                jobs[i].draw();
                outcome = kDrawn;
            } catch (...) {
                // Left undrawn: the paint draws it again where its error can be handled.
            }
            state[i].store(outcome, std::memory_order_release);
            ended.release();
        }
    }
};

// The run whose drawings are not all kept yet; UI thread only.
std::shared_ptr<AheadRun>& pendingRun()
{
    static std::shared_ptr<AheadRun> run;
    return run;
}

// Keeps every ended drawing not kept yet, in the jobs' order.
void keepEnded(AheadRun& run)
{
    for (size_t i = 0; i < run.jobs.size(); ++i) {
        if (run.settled[i] != 0) {
            continue;
        }
        const int state = run.state[i].load(std::memory_order_acquire);
        if (state == AheadRun::kDrawing) {
            continue;
        }
        run.settled[i] = 1;
        ++run.settledCount;
        if (state == AheadRun::kDrawn && run.jobs[i].keep) {
            run.jobs[i].keep();
        }
    }
}

bool waitsFor(const AheadRun& run, const QByteArray& key)
{
    if (key.isEmpty()) {
        return true;
    }
    for (size_t i = 0; i < run.jobs.size(); ++i) {
        if (run.settled[i] == 0 && run.jobs[i].key == key) {
            return true;
        }
    }
    return false;
}

} // namespace

void paintAhead(std::vector<PaintAheadJob> jobs)
{
    finishPaintAhead();
    if (jobs.empty()) {
        return;
    }
    const auto run = std::make_shared<AheadRun>();
    run->jobs = std::move(jobs);
    run->state = std::make_unique<std::atomic<int>[]>(run->jobs.size());
    run->settled.assign(run->jobs.size(), 0);
    // The raster engine hands a large fill's rows to the global pool and waits for them, unless it
    // already runs on one of that pool's threads. So the drawings run there, each filling on its
    // own thread, while this thread goes on painting what it has: handed on, its fills would queue
    // behind the drawings and pay for waking busy threads.
    QThreadPool& threads = *QThreadPool::globalInstance();
    const int helpers = std::min(threads.maxThreadCount(), static_cast<int>(run->jobs.size()));
    for (int i = 0; i < helpers; ++i) {
        threads.start([run] {
            ++run->started;
            run->work();
        });
    }
    pendingRun() = run;
}

void settlePaintAhead(const QByteArray& key, const std::function<bool()>& found)
{
    // A keep may ask its cache again; what it asks for is no drawing's to wait for.
    static bool settling = false;
    const std::shared_ptr<AheadRun> run = pendingRun();
    if (!run || settling) {
        return;
    }
    struct Settling {
        Settling() { settling = true; }
        ~Settling() { settling = false; }
        Settling(const Settling&) = delete;
        Settling& operator=(const Settling&) = delete;
    } const busy;
    keepEnded(*run);
    constexpr int kStartWaitMs = 2;
    while (run->settledCount < run->jobs.size() && waitsFor(*run, key) && !(found && found())) {
        if (!run->ended.tryAcquire(1, kStartWaitMs) && run->started == 0) {
            // No helper found a thread: this one draws what is left, keeping no blurred shape
            // twice, and waits for those still being drawn.
            const BlurredShapeCache::NotKeeping notKept;
            run->work();
        }
        keepEnded(*run);
    }
    if (run->settledCount == run->jobs.size() && pendingRun() == run) {
        pendingRun().reset();
    }
}

void finishPaintAhead()
{
    settlePaintAhead({}, {});
}

} // namespace sonorell
