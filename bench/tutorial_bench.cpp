// Painting the tutorial viewer on the shipped manual's second page (a picture and text), in a
// window of 1280 by 800 and 2560 by 1440 at pixel ratios 1 and 2: the first paint of a new viewer
// (the picture scaled, the text laid out), a repaint, and one frame of a page move, with the page
// view moved by a few pixels so that two pages share the window.
#include "common/utils/page_controller.h"
#include "common/widgets/tabs/page_view.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/tutorial/tutorial_widget_v2.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace sonorell;

namespace {

void drain()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// A window with the viewer on the manual's second page.
struct Viewer {
    QWidget window;
    TutorialWidgetV2* viewer;

    explicit Viewer(QSize size)
    {
        window.resize(size);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        viewer = new TutorialWidgetV2(TutorialType::manual, {}, size.height() * 0.7, false);
        column->addWidget(viewer);
        window.show();
        drain();
        viewer->pageView()->controller()->jumpToPage(1);
        drain();
    }
    void paintInto(QImage& image) { window.render(&image); }
};

QImage canvas(QSize size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

QSize sizeOf(const benchmark::State& state)
{
    return { static_cast<int>(state.range(0)), static_cast<int>(state.range(1)) };
}

void firstPaint(benchmark::State& state)
{
    const QSize size = sizeOf(state);
    QImage image = canvas(size, static_cast<qreal>(state.range(2)));
    for (auto _ : state) {
        state.PauseTiming();
        auto viewer = std::make_unique<Viewer>(size);
        state.ResumeTiming();
        viewer->paintInto(image);
        state.PauseTiming();
        viewer.reset();
        drain();
        state.ResumeTiming();
    }
}

void repaint(benchmark::State& state)
{
    const QSize size = sizeOf(state);
    QImage image = canvas(size, static_cast<qreal>(state.range(2)));
    Viewer viewer(size);
    viewer.paintInto(image);
    for (auto _ : state) {
        viewer.paintInto(image);
    }
}

void pageMoveFrame(benchmark::State& state)
{
    const QSize size = sizeOf(state);
    QImage image = canvas(size, static_cast<qreal>(state.range(2)));
    Viewer viewer(size);
    PageController* controller = viewer.viewer->pageView()->controller();
    const double start = controller->offset();
    viewer.paintInto(image);
    int frame = 0;
    for (auto _ : state) {
        controller->jumpTo(start + 40 + (++frame % 2) * 20);
        viewer.paintInto(image);
    }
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
BENCHMARK(pageMoveFrame)
    ->Args({ 1280, 800, 1 })
    ->Args({ 1280, 800, 2 })
    ->Args({ 2560, 1440, 1 })
    ->Args({ 2560, 1440, 2 })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return sonorell::bench::runWidgetBenchmarks(argc, argv);
}
