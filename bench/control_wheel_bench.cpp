// Painting the soundboard's control wheel with all fifteen sectors filled, at 600 and 1200 px and
// pixel ratios 1 and 2: a wheel painted for the first time (new widgets, empty image caches),
// repaints of one, and a press that turns one sector to its pressed look and back. The counter
// "layers" is how many layer images a step drew rather than took from the cache; "keptMiB" what
// the image caches hold after a first paint.
#include "common/widgets/decoration/decoration_image_cache.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/painting/custom_paint.h"
#include "common/widgets/painting/layer_image_cache.h"
#include "common/widgets/wheel/wheel_boarder_sector_painter.h"
#include "common/widgets/wheel/wheel_pressed_sector_painter.h"
#include "common/widgets/wheel/wheel_sector_painter.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"
#include "utils/bloc/state_holder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

#include <time.h>

using namespace sonorell;

namespace {

template <typename State> class Source : public StateHolder<State> {
public:
    Source(const char* typeName, State initial)
        : StateHolder<State>(typeName, std::move(initial))
    {
    }
};

std::shared_ptr<CustomPainter> sectorPainter(const SectorDirectionInfo& info, double radius, int look)
{
    std::shared_ptr<CustomPainter> painter;
    const QColor face(0x23, 0x22, 0x27);
    switch (look % 3) {
    case 0: {
        QLinearGradient gradient;
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(1, QColor(0x9e, 0x9d, 0xa8));
        painter
            = std::make_shared<WheelSectorPainter>(radius, info.startAngle, info.sweepAngle, face, gradient);
        break;
    }
    case 1:
        painter = std::make_shared<WheelPressedSectorPainter>(radius, info.startAngle, info.sweepAngle,
            WheelPressedSectorPainter::Colors {
                face, QColor(0x12, 0x12, 0x14), QColor(0x44, 0x44, 0x4a), Qt::black },
            info.borderShadows);
        break;
    default:
        painter = std::make_shared<WheelBoarderSectorPainter>(radius, info.startAngle, info.sweepAngle,
            WheelBoarderSectorPainter::Colors {
                face, QColor(0x5b, 0x58, 0xdc), face, QColor(0x44, 0x44, 0x4a), Qt::black },
            info.borderShadows);
        break;
    }
    return painter;
}

QWidget* sector(const SectorDirectionInfo& info, double radius, int look)
{
    return new CustomPaint(sectorPainter(info, radius, look));
}

// The CPU time all threads of the process have used, in ms.
double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void clearImageCaches()
{
    LayerImageCache::shared().clear();
    DecorationImageCache::shared().clear();
    BlurredShapeCache::shared().clear();
}

struct Wheel {
    Source<EditModeState> editMode { "EditModeBloc", EditModeState() };
    Source<SkinStates> skin { "SkinBloc", SkinInitialState() };
    std::unique_ptr<SoundboardControlWheelView> view;

    explicit Wheel(int side)
    {
        using D = WheelSectorDirection;
        const double ring = 0.45 * side;
        const double inner = 0.25 * side;
        WheelSlots slots { .outerNorth = sector(D::outerNorth, ring, 0),
            .outerEast = sector(D::outerEast, ring, 1),
            .outerSouth = sector(D::outerSouth, ring, 2),
            .outerWest = sector(D::outerWest, ring, 0),
            .innerNorthWest = sector(D::innerNorthWest, ring, 1),
            .innerNorthEast = sector(D::innerNorthEast, ring, 2),
            .innerSouthEast = sector(D::innerSouthEast, ring, 0),
            .innerSouthWest = sector(D::innerSouthWest, ring, 1),
            .centerNorth = sector(D::centerNorth, inner, 2),
            .centerWest = sector(D::centerWest, inner, 0),
            .centerSouth = sector(D::centerSouth, inner, 1),
            .centerSoundNorth = sector(D::centerSoundNorth, inner, 0),
            .centerSoundEast = sector(D::centerSoundEast, inner, 1),
            .centerSoundSouth = sector(D::centerSoundSouth, inner, 2),
            .centerSoundWest = sector(D::centerSoundWest, inner, 0) };
        view = std::make_unique<SoundboardControlWheelView>(slots, editMode, skin);
        view->resize(side, side);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }

    // Into the same image for the same ratio, as a window repaints into its backing store.
    void paint(qreal ratio)
    {
        if (image.devicePixelRatio() != ratio || image.size() != view->size() * ratio) {
            image = QImage(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
        }
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // As a child of the soundboard: the wheel is never a window, and paints no background.
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }

    QImage image;
};

void firstPaint(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const qreal ratio = static_cast<qreal>(state.range(1));
    // The window's backing store outlives the wheel: only the wheel's own drawing is new.
    QImage backing(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(ratio);
    backing.fill(Qt::transparent);
    qsizetype kept = 0;
    double threadsCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearImageCaches();
        auto wheel = std::make_unique<Wheel>(side);
        wheel->image = std::move(backing);
        const double cpuBefore = processCpuMs();
        state.ResumeTiming();
        wheel->paint(ratio);
        state.PauseTiming();
        threadsCpu += processCpuMs() - cpuBefore;
        kept = LayerImageCache::shared().bytes() + BlurredShapeCache::shared().bytes()
            + DecorationImageCache::shared().bytes();
        backing = std::move(wheel->image);
        wheel.reset();
        state.ResumeTiming();
    }
    // What the caches hold after a first paint, in MiB.
    state.counters["keptMiB"] = static_cast<double>(kept) / (1024.0 * 1024.0);
    // The CPU time of a first paint on all threads, in ms: what a machine with fewer cores shares out.
    state.counters["cpuMs"] = benchmark::Counter(threadsCpu, benchmark::Counter::kAvgIterations);
}

void repaint(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const qreal ratio = static_cast<qreal>(state.range(1));
    Wheel wheel(side);
    wheel.paint(ratio);
    const qint64 drawn = LayerImageCache::shared().drawCount();
    for (auto _ : state) {
        wheel.paint(ratio);
    }
    state.counters["layers"]
        = benchmark::Counter(static_cast<double>(LayerImageCache::shared().drawCount() - drawn),
            benchmark::Counter::kAvgIterations);
}

// The outer north sector (flat) shown pressed, the wheel repainted, then released and repainted:
// each half of an iteration is one press or release as the screen shows it.
void pressSector(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const qreal ratio = static_cast<qreal>(state.range(1));
    clearImageCaches();
    Wheel wheel(side);
    wheel.paint(ratio);
    auto* north = wheel.view->findChildren<CustomPaint*>().first();
    const double ring = 0.45 * side;
    const std::shared_ptr<CustomPainter> flat = sectorPainter(WheelSectorDirection::outerNorth, ring, 0);
    const std::shared_ptr<CustomPainter> pressed = sectorPainter(WheelSectorDirection::outerNorth, ring, 1);
    const qint64 drawn = LayerImageCache::shared().drawCount();
    for (auto _ : state) {
        north->setPainter(pressed);
        wheel.paint(ratio);
        north->setPainter(flat);
        wheel.paint(ratio);
    }
    state.counters["layers"]
        = benchmark::Counter(static_cast<double>(LayerImageCache::shared().drawCount() - drawn),
            benchmark::Counter::kAvgIterations);
}

BENCHMARK(firstPaint)->ArgsProduct({ { 600, 1200 }, { 1, 2 } })->Unit(benchmark::kMillisecond);
BENCHMARK(repaint)->ArgsProduct({ { 600, 1200 }, { 1, 2 } })->Unit(benchmark::kMillisecond);
BENCHMARK(pressSector)->ArgsProduct({ { 600, 1200 }, { 1, 2 } })->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
