// One scroll step of the long lists of the soundboard, with 2,000 entries each, in a shown window
// as the application repaints it (at the screen's ratio; QT_SCALE_FACTOR=2 for ratio 2): a wheel
// notch on the slot edit screen's catalogue of locations, and on the scene list of a preset. The
// counter "painted" is how many widgets a step painted, "area" the logical pixels they were asked
// to paint.
#include "scene_list/scene_list_fixture.h"
#include "soundboard_buttons/sector_button_fixture.h"
#include "widgets/dialogs/dialog_test_support.h"
#include "paint_counter.h"

#include "common/utils/task_utils.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/soundboard/blocs/audio_preview/audio_preview_bloc.h"
#include "features/soundboard/view/catalog_list.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/scene_list/scene_list_view.h"
#include "features/soundboard/view/slot_edit_screen.h"
#include "platform/audio_player/i_audio_file_player.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace sonorell;

namespace {

// Times one wheel notch on two long lists, each filled with this many entries and shown before
// timing starts. For either list, scrollStep sets up a fixture, and its run method finds the
// scroll area, drives it with WheelSteps while a PaintCounter is alive, and hands the totals to
// report. A list that cannot be found ends in a benchmark error instead of a time.
constexpr int kEntries = 2000;

using bench::PaintCounter;

// One wheel notch on the area's viewport; at the end of the list the direction turns, so that
// every step scrolls.
class WheelSteps {
public:
    explicit WheelSteps(QScrollArea& area)
        : m_area(area)
    {
    }

    void step()
    {
        QScrollBar* bar = m_area.verticalScrollBar();
        // The direction changes only at an end and is kept in between: at the maximum m_down turns
        // false, and the steps go up until the minimum is reached. With nothing to scroll both
        // ends coincide and the first branch wins.
        if (bar->value() >= bar->maximum()) {
            m_down = false;
        } else if (bar->value() <= bar->minimum()) {
            m_down = true;
        }
        QWidget* viewport = m_area.viewport();
        const QPointF at = QRectF(viewport->rect()).center();
        // Qt counts a wheel turn in eighths of a degree, so 120 is one notch of 15 degrees; a
        // negative value scrolls down. The pixel delta stays empty, as with a plain mouse wheel.
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, m_down ? -120 : 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        // Qt repaints through queued events, so handling them here puts the painting into the time
        // of the step that caused it.
        tests::drainEvents();
    }

private:
    QScrollArea& m_area;
    bool m_down = true;
};

void report(benchmark::State& state, const PaintCounter& painted, const QWidget& window, int rows)
{
    // The counter holds a total over the whole loop, which kAvgIterations divides by the
    // iterations: 300 paints in 100 steps are shown as 3. The ratio and the rows are plain values
    // and are not divided.
    state.counters["painted"] = benchmark::Counter(painted.count, benchmark::Counter::kAvgIterations);
    state.counters["area"]
        = benchmark::Counter(static_cast<double>(painted.area), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = window.devicePixelRatio();
    state.counters["rows"] = rows;
}

// A player that plays nothing: no preview is started here.
class SilentPlayer : public IAudioFilePlayer {
public:
    QCoro::Task<void> play(QString, double) override { co_return; }
    void stop() override { }
    void dispose() override { }
    const StateHolder<AudioFilePlayerState>& states() const override { return m_states; }

private:
    // Stays stopped throughout, as none of the methods above touches it.
    sonorell::testing::soundboard::StateSource<AudioFilePlayerState> m_states { "AudioFilePlayer",
        AudioFilePlayerState::stopped };
};

// The installed board with 2,000 more locations of its universe, in edit mode.
class Catalogue : public sonorell::testing::SectorButtonFixture {
public:
    // An empty body makes the fixture a concrete class that can be created outside a test run; the
    // using declarations open SetUp and TearDown to scrollStep.
    void TestBody() override { }
    using SectorButtonFixture::SetUp;
    using SectorButtonFixture::TearDown;

    void run(benchmark::State& state)
    {
        for (int i = 0; i < kEntries; ++i) {
            // Padding to 12 digits keeps the id a well-formed UUID and distinct for each entry:
            // entry 7 ends in 000000000007 and gets the code LOC-0007.
            const QString id = QStringLiteral("0b000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
            addAlias(QStringLiteral("LOC-%1").arg(i, 4, 10, QLatin1Char('0')),
                location(id, QStringLiteral("l%1").arg(i), {}));
        }
        makeBody();
        enterEditMode();
        AudioPreviewBloc preview(AudioPreviewState::init(), m_assets, AudioPreviewKind::location,
            m_body->volumeControls(), [] { return std::make_unique<SilentPlayer>(); });
        {
            // The screen is given preview, so this inner block destroys it before preview is
            // closed.
            std::unique_ptr<SlotEditScreen> screen(SlotEditScreen::local(1, m_context, preview));
            screen->resize(420, 760);
            screen->show();
            (void)QTest::qWaitFor([&] { return !screen->catalogList()->isLoading(); }, 60000);
            tests::drainEvents();
            auto* area = screen->catalogList()->findChild<QScrollArea*>();
            if (area == nullptr) {
                state.SkipWithError("the catalogue shows no list");
            } else {
                WheelSteps steps(*area);
                // Created after the events of the first showing are drained, so that the initial
                // painting stays out of the counts.
                PaintCounter painted;
                for (auto _ : state) {
                    steps.step();
                }
                report(state, painted, *screen, static_cast<int>(screen->catalogList()->rows().size()));
            }
        }
        tests::drainEvents();
        preview.close();
    }
};

// The user preset "Tavern" holding 2,000 scenes, its scene list open over the board.
class Scenes : public sonorell::testing::SceneListFixture {
public:
    void TestBody() override { }
    using SceneListFixture::SetUp;
    using SceneListFixture::TearDown;

    void run(benchmark::State& state)
    {
        std::vector<SceneConfigRef> many;
        for (int i = 0; i < kEntries; ++i) {
            const char* moods[] = { "dark", "neutral", "bright" };
            // Entry 10, for example, gets id 20, the value 10 % 8 = 2 and the mood at 10 % 3 = 1,
            // "neutral".
            many.push_back(sonorell::testing::scenes::scene(
                10 + i, QStringLiteral("Scene %1").arg(i), i % 8, QString::fromLatin1(moods[i % 3])));
        }
        waitForTask(m_presetRepository->editPreset(
            Preset(sonorell::testing::scenes::presetData(sonorell::testing::scenes::kTavernId,
                QStringLiteral("Tavern"), QStringLiteral("User"), std::move(many)))));
        // Going to another preset first makes the next call a real change of selection, made after
        // the edit above has finished.
        selectPreset(sonorell::testing::scenes::kHarbourId);
        selectPreset(sonorell::testing::scenes::kTavernId);

        tests::DialogWindow window;
        // Started without waiting for its end, so that the code below can work on the editor while
        // it is open.
        startDetached(SceneListEditor::open(&window.host, scope(),
            { m_universeBloc, m_presetBloc, m_sceneBloc, unowned(m_body->localButton()),
                unowned(m_body->situation()), m_mood, m_intensity, unowned(*m_assetMetadata),
                unowned(m_body->globalSelection()), unowned(m_body->volumeControls()),
                unowned(m_body->musicSelection()), m_facade->globalRepository() }));
        tests::drainDialogEvents();
        // A missing dialog or content of another type gives null here, which carries through to
        // area and ends in the error below.
        auto* editor
            = window.top() != nullptr ? qobject_cast<SceneListEditor*>(window.top()->content()) : nullptr;
        QScrollArea* area = editor != nullptr ? editor->findChild<QScrollArea*>() : nullptr;
        if (area == nullptr) {
            state.SkipWithError("no scene list");
        } else {
            tests::drainEvents();
            WheelSteps steps(*area);
            PaintCounter painted;
            for (auto _ : state) {
                steps.step();
            }
            report(state, painted, window.host, static_cast<int>(editor->listView()->rows().size()));
        }
        // Runs after an error too: closes the top route and drains the events until no route is
        // left, before the window goes out of scope.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            tests::drainDialogEvents();
        }
    }
};

// Google Benchmark may call this several times while it settles on an iteration count; each call
// builds and takes down a fixture of its own, outside the timed loop.
template <typename Fixture> void scrollStep(benchmark::State& state)
{
    Fixture fixture;
    fixture.SetUp();
    fixture.run(state);
    fixture.TearDown();
}

BENCHMARK(scrollStep<Catalogue>)->Name("catalogueScrollStep")->Unit(benchmark::kMillisecond);
BENCHMARK(scrollStep<Scenes>)->Name("sceneListScrollStep")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return sonorell::bench::runWidgetBenchmarks(argc, argv);
}
