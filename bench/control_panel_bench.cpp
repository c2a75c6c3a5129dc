// Painting the soundboard body (transport bar and control panel) on the installed board with the
// engine stand-in, at 1280 by 800 and 2560 by 1440 and pixel ratios 1 and 2: a board painted for
// the first time (new widgets, empty image caches) and repaints of one. And, in the shown window
// at the screen's pixel ratio (QT_SCALE_FACTOR=2 for ratio 2), from the pointer event to the
// window repainted as the application repaints it, only where something changed: one step of a
// drag on the intensity slider and a tap on a location button. The counter "painted" is how many
// widgets a step painted, "area" the logical pixels they were asked to paint.
#include "control_panel/control_panel_fixture.h"
#include "paint_counter.h"

#include "common/widgets/decoration/decoration_image_cache.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/slider/slider_paint.h"
#include "common/widgets/slider/sr_slider.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/soundboard/view/soundboard_components.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace sonorell;

namespace {

// The tests' board outside a test run.
class Board : public sonorell::testing::ControlPanelFixture {
public:
    void TestBody() override { }
    using ControlPanelFixture::panel;
    using ControlPanelFixture::SetUp;
    using ControlPanelFixture::show;
    using ControlPanelFixture::TearDown;

    QImage paint(QSize size, qreal ratio)
    {
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        m_window->render(&image);
        return image;
    }
    // Into the same image each time, as a window repaints into its backing store.
    void paintInto(QImage& image) { m_window->render(&image); }
    QWidget& window() { return *m_window; }
};

Board* board = nullptr;

using bench::PaintCounter;

void firstPaint(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const qreal ratio = static_cast<qreal>(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        // Showing the board paints it at the screen's ratio: empty the caches after that.
        board->show(size);
        LayerImageCache::shared().clear();
        DecorationImageCache::shared().clear();
        BlurredShapeCache::shared().clear();
        clearScaledImageCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(board->paint(size, ratio));
    }
}

void repaint(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const qreal ratio = static_cast<qreal>(state.range(2));
    board->show(size);
    QImage image = board->paint(size, ratio);
    for (auto _ : state) {
        board->paintInto(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void send(QWidget& widget, QEvent::Type type, QPointF position)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget.mapToGlobal(position), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void intensityDragStep(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    board->show(size);
    SRSlider* slider = board->panel().components().intensitySliderView->findChild<SRSlider*>();
    const QRectF track = slider->trackRect();
    send(*slider, QEvent::MouseButtonPress, QPointF(track.left() + 0.2 * track.width(), track.center().y()));
    tests::drainEvents();
    double fraction = 0.2;
    PaintCounter painted;
    for (auto _ : state) {
        // Back and forth, so that every step changes the value.
        fraction = fraction < 0.8 ? fraction + 0.01 : 0.2;
        send(
            *slider, QEvent::MouseMove, QPointF(track.left() + fraction * track.width(), track.center().y()));
        tests::drainEvents();
    }
    state.counters["painted"] = benchmark::Counter(painted.count, benchmark::Counter::kAvgIterations);
    state.counters["area"]
        = benchmark::Counter(static_cast<double>(painted.area), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = board->window().devicePixelRatio();
    send(*slider, QEvent::MouseButtonRelease,
        QPointF(track.left() + fraction * track.width(), track.center().y()));
    tests::drainEvents();
}

// A tap on the first location button of the wheel, through the wheel as the pointer reaches it,
// until its pressed look is painted; the next tap goes to the second button, so that every tap
// changes the selection.
void locationTap(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    board->show(size);
    const QList<SoundboardLocalButton*> buttons = board->panel().findChildren<SoundboardLocalButton*>();
    PaintCounter painted;
    int index = 0;
    for (auto _ : state) {
        SoundboardLocalButton* button = buttons[index++ % 2];
        QWidget* wheel = button->parentWidget()->parentWidget();
        const SectorDirectionInfo& sector = button->sector();
        const double angle = sector.startAngle + sector.sweepAngle / 2;
        const QPointF onButton = QRectF(button->rect()).center()
            + QPointF(std::cos(angle), std::sin(angle)) * button->width() * 0.4;
        const QPointF at = button->mapTo(wheel, onButton);
        send(*wheel, QEvent::MouseButtonPress, at);
        send(*wheel, QEvent::MouseButtonRelease, at);
        tests::drainEvents();
    }
    state.counters["painted"] = benchmark::Counter(painted.count, benchmark::Counter::kAvgIterations);
    state.counters["area"]
        = benchmark::Counter(static_cast<double>(painted.area), benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = board->window().devicePixelRatio();
}

BENCHMARK(firstPaint)
    ->Args({ 1280, 800, 1 })
    ->Args({ 1280, 800, 2 })
    ->Args({ 2560, 1440, 1 })
    ->Args({ 2560, 1440, 2 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(repaint)
    ->Args({ 1280, 800, 1 })
    ->Args({ 1280, 800, 2 })
    ->Args({ 2560, 1440, 1 })
    ->Args({ 2560, 1440, 2 })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(intensityDragStep)->Args({ 1280, 800 })->Args({ 2560, 1440 })->Unit(benchmark::kMillisecond);
BENCHMARK(locationTap)->Args({ 1280, 800 })->Args({ 2560, 1440 })->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<Board> fixture;
    return sonorell::bench::runWidgetBenchmarks(
        argc, argv,
        [&fixture] {
            fixture = std::make_unique<Board>();
            fixture->SetUp();
            board = fixture.get();
        },
        [&fixture] {
            fixture->TearDown();
            fixture.reset();
        });
}
