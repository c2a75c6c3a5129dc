// The transport bar's layout per window size, its keys and what its buttons send, and the
// gallery images of the bar.
#include "support/added_events.h"
#include "support/soundboard_fixture.h"

#include "common/constants/accent_colors.h"
#include "common/constants/app_switches.h"
#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/view/painted_icon.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "support/log_capture.h"
#include "support/offscreen_render.h"
#include "support/virtual_animation_clock.h"
#include "utils/instance_cache/app_scope.h"

#include <QTest>

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

// Both variants share the same fields, so a test that switches between them changes nothing but
// whether the bar is playing.
PlaybackControlsStates transport(bool playing)
{
    const PlaybackControlsState fields(nullptr, Situation(SituationId::relaxed, 0, QStringLiteral("Relaxed")),
        1, 1, std::nullopt, MusicRepeatMode::playlist);
    if (playing) {
        return playingState(fields);
    }
    return stoppedState(fields);
}

// Every make() builds a new window with one bar over the fixture's long-lived state source, cubits
// and scope, so state set before make() carries over to the new view. The window is declared last
// because members die in reverse order, and the view must go before the sources it was given.
class TransportBarViewTest : public ::testing::Test {
protected:
    TransportBarViewTest()
    {
        m_scope.provide(m_favorite);
        m_scope.provide(m_repeat);
    }
    ~TransportBarViewTest() override
    {
        // No view may be alive when the process-wide switches and colours change back below. Left
        // as a test set them, they would leak into the next test of the process.
        m_window.reset();
        appSwitches() = m_savedSwitches;
        MainColors::applyPalette(false);
        AccentColors::reset();
        GradientColors::reset();
    }

    // With `hosted` the bar sits `top` pixels down in a box of its own and the window takes the
    // glow's overflow, as on the soundboard.
    PlaybackControlsView& make(QSize window, int barHeight = 104, int top = 0, bool hosted = false)
    {
        // Assigning deletes the window of an earlier make() together with its children, so a view
        // reference from that call must not be used afterwards.
        m_window = std::make_unique<QWidget>();
        m_window->resize(window);
        auto* box = new QWidget(m_window.get());
        box->setGeometry(0, top, window.width(), barHeight);
        auto* view = new PlaybackControlsView(m_scope, { &m_transport, nullptr, nullptr }, box);
        view->setGeometry(0, 0, window.width(), barHeight);
        if (hosted) {
            // Qt clips a child to its parent, so the glow can reach past the box only when a
            // widget above the box paints it.
            view->playButton()->setOverflowHost(m_window.get());
        }
        m_window->show();
        // Pending layout and paint work has to run before a test reads geometry or renders.
        tests::drainEvents();
        return *view;
    }

    // The half pill as the window shows it.
    QRectF pillIn(RoundRaisedButton* button) const
    {
        RoundPressedButton* body = button->body();
        return body->bodyRect().translated(body->mapTo(m_window.get(), QPoint(0, 0)));
    }

    static void press(RoundRaisedButton* button)
    {
        RoundPressedButton* body = button->body();
        // Aims at the drawn shape, whose centre need not be the centre of the widget.
        const QPoint inside = body->bodyRect().center().toPoint();
        QTest::mousePress(body, Qt::LeftButton, {}, inside);
        // Drained between press and release, so that whatever the press queued runs before the
        // button comes up.
        tests::drainEvents();
        QTest::mouseRelease(body, Qt::LeftButton, {}, inside);
        tests::drainEvents();
    }

    // A copy taken before the test body runs, which the destructor writes back.
    AppSwitches m_savedSwitches = appSwitches();
    tests::VirtualAnimationClock m_clock;
    // The view gets a plain pointer to this source, so it has to outlive the window.
    soundboard::StateSource<PlaybackControlsStates> m_transport { "PlaybackControlsBloc", transport(false) };
    std::shared_ptr<FavoriteCubit> m_favorite = std::make_shared<FavoriteCubit>();
    std::shared_ptr<MusicRepeatModeCubit> m_repeat = std::make_shared<MusicRepeatModeCubit>();
    AppScope m_scope;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(TransportBarViewTest, SizesPerWindow)
{
    struct Case {
        QSize window;
        int side;
        int transportWidth;
        int play;
        std::optional<int> transportHeight;
    };
    // The expected widths are spelled out as sums: 176 pixels at a window width of 768, 464 at
    // 1280, and 98 at 360, where 112 is the two pills of 56.
    for (const Case& c : {
             Case { { 768, 1024 }, 132, (384 - 32) / 2, 85, std::nullopt },
             Case { { 1280, 800 }, 56, (960 - 32) / 2, 85, std::nullopt },
             Case { { 360, 640 }, 56, (360 - 112 - 32 - 20) / 2, 60, 32 },
         }) {
        // The case with the 60 pixel play button is laid out in a bar of 76 pixels, the others in
        // one of 104.
        const PlaybackControlsView& view = make(c.window, c.play == 60 ? 76 : 104);
        // The half pills' visible shapes keep their width and touch the window's edges.
        const QRectF like = pillIn(view.favoriteButton());
        const QRectF repeat = pillIn(view.repeatButton());
        EXPECT_DOUBLE_EQ(like.width(), c.side) << c.window.width();
        EXPECT_DOUBLE_EQ(like.left(), 0);
        EXPECT_DOUBLE_EQ(repeat.width(), c.side);
        // QRectF::right() is left plus width, so a 56 pixel pill starting at 1224 ends at exactly
        // 1280; QRect would report one less.
        EXPECT_DOUBLE_EQ(repeat.right(), c.window.width());
        EXPECT_EQ(view.previousButton()->width(), c.transportWidth) << c.window.width();
        EXPECT_EQ(view.nextButton()->width(), c.transportWidth);
        EXPECT_EQ(view.playButton()->width(), c.play);
        // One pixel of slack for integer rounding: an 85 pixel button at 597 has its centre at
        // 639, while half of 1280 is 640.
        EXPECT_LE(std::abs(view.playButton()->geometry().center().x() - view.width() / 2), 1);
        if (c.transportHeight) {
            EXPECT_EQ(view.previousButton()->height(), *c.transportHeight);
        }
    }
}

// One press on each button must reach its cubit. The repeat button's object name follows the mode,
// so a lookup by key needs the name of the current mode.
TEST_F(TransportBarViewTest, LikeAndRepeatToggleTheirHoldersAndKeys)
{
    PlaybackControlsView& view = make({ 1280, 800 });
    EXPECT_EQ(view.favoriteButton()->objectName(), QStringLiteral("favorite_button_key"));
    EXPECT_EQ(view.repeatButton()->objectName(), QStringLiteral("shuffle_button_key"));
    EXPECT_EQ(view.previousButton()->objectName(), QStringLiteral("previous_button_key"));
    EXPECT_EQ(view.nextButton()->objectName(), QStringLiteral("next_button_key"));
    press(view.favoriteButton());
    press(view.repeatButton());
    EXPECT_TRUE(m_favorite->state());
    EXPECT_EQ(m_repeat->state(), MusicRepeatMode::single);
    EXPECT_EQ(view.repeatButton()->objectName(), QStringLiteral("repeat_button_key"));
}

// The icons are kept as painted: a new palette or skin accent must still show at the next paint.
TEST_F(TransportBarViewTest, IconsFollowThePaletteAndTheAccentAtTheNextPaint)
{
    // The same view serves the whole test: a rebuilt one would paint new icons and hide a stale
    // one.
    PlaybackControlsView& view = make({ 1280, 800 });
    const auto iconOf
        = [](RoundRaisedButton* button) { return button->findChildren<PaintedIcon*>().first(); };
    // The colour of the icon's most opaque pixel, as the window shows it at ratio 1 and 2.
    const auto colourOf = [](PaintedIcon* icon, qreal ratio) {
        // Scaled in device pixels and then given the ratio, so a 24 pixel icon fills a 48 pixel
        // image at ratio 2.
        QImage image(icon->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        icon->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Smoothed edge pixels are partly transparent and their colour is rounded, so the most
        // opaque pixel gives the truest one. An icon that paints nothing yields a fully
        // transparent colour, which fails the comparisons.
        QRgb best = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                best = qAlpha(image.pixel(x, y)) > qAlpha(best) ? image.pixel(x, y) : best;
            }
        }
        return QColor::fromRgba(best);
    };
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        MainColors::applyPalette(false);
        const QColor tinted = colourOf(iconOf(view.nextButton()), ratio);
        EXPECT_TRUE(tests::colorNear(tinted, MainColors::light2));
        MainColors::applyPalette(true);
        EXPECT_TRUE(tests::colorNear(colourOf(iconOf(view.nextButton()), ratio), MainColors::light2));
        // Proves that the two palettes differ in this colour; otherwise a stale icon would pass
        // the check before it.
        EXPECT_NE(MainColors::light2.rgb(), tinted.rgb());

        m_repeat->toggle();
        tests::drainEvents();
        ASSERT_EQ(m_repeat->state(), MusicRepeatMode::single);
        AccentColors::changeColor(QStringLiteral("00ff00"), QStringLiteral("00ff00"));
        // The gradients are refreshed after the accent changes. No event is drained before the
        // render, so the icon has to pick up the new colour while painting.
        GradientColors::updateGradientAccent();
        EXPECT_TRUE(tests::colorNear(colourOf(iconOf(view.repeatButton()), ratio), QColor(0, 255, 0)));
        AccentColors::changeColor(QStringLiteral("0000ff"), QStringLiteral("0000ff"));
        GradientColors::updateGradientAccent();
        EXPECT_TRUE(tests::colorNear(colourOf(iconOf(view.repeatButton()), ratio), QColor(0, 0, 255)));
        // Back to the first mode, so that the toggle at the next ratio lands on single again.
        m_repeat->toggle();
        tests::drainEvents();
    }
}

TEST_F(TransportBarViewTest, GlowSpillsBeyondTheBarOnlyThroughTheHost)
{
    appSwitches().enablePulsatingPlayButton = true;
    m_transport.emitState(transport(true));
    const int top = 100;
    // Only child widgets are rendered, onto a transparent image, so alpha outside the bar comes
    // from a child and not from the window's background.
    const auto alphaAt = [this](QPoint point) {
        QImage image(m_window->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        m_window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return qAlpha(image.pixel(point));
    };
    for (const bool hosted : { false, true }) {
        PlaybackControlsView& view = make({ 1280, 800 }, 104, top, hosted);
        m_clock.advance(std::chrono::milliseconds(300));
        const int x = view.playButton()->geometry().center().x();
        // The bar covers rows 100 to 203, so rows 97 and 206 are each the third row outside it.
        const int above = alphaAt({ x, top - 3 });
        const int below = alphaAt({ x, top + 104 + 2 });
        if (!hosted) {
            EXPECT_EQ(above, 0);
            EXPECT_EQ(below, 0);
            continue;
        }
        EXPECT_GT(above, 0);
        EXPECT_GT(below, 0);
        // Inside the bar the glow is painted once: it continues across the bar's edge.
        EXPECT_LE(std::abs(alphaAt({ x, top }) - alphaAt({ x, top - 1 })), 20);
        // Stops here on null, since the next line dereferences the layer.
        ASSERT_NE(view.playButton()->overflowGlowLayer(), nullptr);
        EXPECT_GT(view.playButton()->overflowGlowLayer()->height(), 104);
    }
}

// Saves four images, one per palette and transport state, without comparing them to anything. The
// state and switches are set before make(), so each view is built with them.
TEST_F(TransportBarViewTest, GalleryStoppedAndPlaying)
{
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        appSwitches().enablePulsatingPlayButton = true;
        MainColors::applyPalette(legacy);
        for (const bool playing : { false, true }) {
            m_transport.emitState(transport(playing));
            // The bar takes rows 28 to 131 of the 160 saved, which leaves 28 rows on either side
            // for the glow.
            make({ 768, 1024 }, 104, 28, true);
            m_clock.advance(std::chrono::milliseconds(300));
            QImage image(QSize(768, 160), QImage::Format_ARGB32_Premultiplied);
            // The window's own background is not rendered, so the image supplies the dark one.
            image.fill(MainColors::dark);
            m_window->render(&image, QPoint(), QRegion(image.rect()), QWidget::DrawChildren);
            tests::saveToGallery(image,
                QStringLiteral("transport_bar_%1%2")
                    .arg(playing ? QStringLiteral("playing") : QStringLiteral("stopped"),
                        legacy ? QStringLiteral("_legacy") : QString()));
        }
    }
}

} // namespace
} // namespace sonorell::testing
