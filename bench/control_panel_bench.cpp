// Painting the soundboard body (transport bar and control panel) on the installed board with the
// engine stand-in, at 1280 by 800 and 2560 by 1440: a board painted for the first time (new
// widgets) and repaints of one; and one step of a drag on the intensity slider, from the pointer
// event to the repainted window.
#include "control_panel/control_panel_fixture.h"

#include "common/widgets/slider/sr_slider.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/soundboard/view/soundboard_components.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

    QImage paint(QSize size)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        m_window->render(&image);
        return image;
    }
    QWidget& window() { return *m_window; }
};

Board* board = nullptr;

void firstPaint(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        board->show(size);
        state.ResumeTiming();
        benchmark::DoNotOptimize(board->paint(size));
    }
}

void repaint(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    board->show(size);
    board->paint(size);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board->paint(size));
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
    const QSize size(1280, 800);
    board->show(size);
    SRSlider* slider = board->panel().components().intensitySliderView->findChild<SRSlider*>();
    const QRectF track = slider->trackRect();
    send(*slider, QEvent::MouseButtonPress, QPointF(track.left() + 0.2 * track.width(), track.center().y()));
    tests::drainEvents();
    double fraction = 0.2;
    for (auto _ : state) {
        // Back and forth, so that every step changes the value.
        fraction = fraction < 0.8 ? fraction + 0.01 : 0.2;
        send(
            *slider, QEvent::MouseMove, QPointF(track.left() + fraction * track.width(), track.center().y()));
        tests::drainEvents();
        board->window().repaint();
    }
    send(*slider, QEvent::MouseButtonRelease,
        QPointF(track.left() + fraction * track.width(), track.center().y()));
    tests::drainEvents();
}

BENCHMARK(firstPaint)->Args({ 1280, 800 })->Args({ 2560, 1440 })->Unit(benchmark::kMillisecond);
BENCHMARK(repaint)->Args({ 1280, 800 })->Args({ 2560, 1440 })->Unit(benchmark::kMillisecond);
BENCHMARK(intensityDragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Never the user's folders or session.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    GlobalData::instance();
    AppTheme::instance().applyTo(app);
    benchmark::Initialize(&argc, argv);
    Board fixture;
    fixture.SetUp();
    board = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    fixture.TearDown();
    benchmark::Shutdown();
    return 0;
}
