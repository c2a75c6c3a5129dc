// How long the soundboard takes from play to its first music, with real timers on the engine
// stand-in: from the play event added to the media holder to the engine's selection of the
// music's page on "Music". The board is the tests' installed content (an encrypted database, the
// model files, a music map for every location and situation) with the body's holders on the
// program's own clock and timers; the music and location pipelines tick every 50 ms.
// Run it on a session bus of its own: tests/support/with_session_bus.sh.
#include "support/soundboard_fixture.h"

#include "common/entities/music.h"
#include "features/soundboard/blocs/music_selection.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

using namespace sonorell;
using namespace std::chrono_literals;

namespace {

// The tests' board, set up once outside the measurements and then run on real time.
class MusicBoard : public sonorell::testing::SoundboardFixture {
public:
    void TestBody() override { }

    bool start()
    {
        SetUp();
        if (::testing::Test::HasFailure()) {
            return false;
        }
        // The tests' debug and trace lines would be part of every measurement.
        m_log->setDeveloperMode(false);
        KESASIM(kesasim_set_manual_clock)(false);
        m_bodyClock = systemClock();
        m_bodyScheduler = &defaultTimeoutScheduler();
        return true;
    }

    void stop() { TearDown(); }

    // Runs the event loop until `done` holds; the fixture's virtual timers (the destruction of
    // faded location playbacks) follow the wall clock.
    template <typename Done> void runUntil(Done done, int limitMs = 20'000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 moved = 0;
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const qint64 now = elapsed.elapsed();
            m_timers.advance(std::chrono::milliseconds(now - moved));
            moved = now;
            if (now > limitMs) {
                std::cerr << "the board did not get there in time\n";
                std::exit(1);
            }
        }
    }

    void runFor(int milliseconds)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        runUntil([&] { return elapsed.elapsed() >= milliseconds; });
    }

    bool musicSelected() const
    {
        const auto relaxed = m_situations->situationWithId(QStringLiteral("relaxed"));
        const auto music = m_body->musicSelection().state().musicForSituation(*relaxed);
        return music && music->playback()
            && KESASIM(kesasim_playback_selected)(static_cast<KesaHandle>(music->playback()->handle())) == 1;
    }

    // A new body, paused, as after the board was selected.
    void mount()
    {
        m_body.reset();
        mountBody();
        runFor(200);
    }

    // The time from play to the music's page selected on the engine.
    double playToMusic()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        m_audioService->add(AudioServicePlay());
        runUntil([this] { return musicSelected(); });
        return static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    }

    // Pauses and lets every playback fade out and go.
    void pause()
    {
        m_audioService->add(AudioServicePause());
        runUntil([this] { return std::holds_alternative<AudioServicePausedState>(m_audioService->state()); });
        runUntil([this] { return m_facade->allPlaybacks().isEmpty(); });
    }
};

MusicBoard& board()
{
    static MusicBoard* instance = new MusicBoard;
    return *instance;
}

void BM_PlayToFirstMusic(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        board().mount();
        state.ResumeTiming();
        state.SetIterationTime(board().playToMusic());
        state.PauseTiming();
        board().pause();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayToFirstMusic)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::sized(5, 1));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (!board().start()) {
        std::cerr << "the board could not be set up\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    board().stop();
    return 0;
}
