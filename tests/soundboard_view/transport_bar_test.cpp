// The play button's glow, pulse and colour glide on virtual time, and what it shows and sends.
#include "support/added_events.h"
#include "support/soundboard_fixture.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/constants/app_switches.h"
#include "common/constants/gradient_colors.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "features/soundboard/view/play_button_glow_painter.h"
#include "features/soundboard/view/playback_controls_play_button.h"
#include "platform/screen_saver_wake_lock.h"
#include "support/log_capture.h"
#include "support/offscreen_render.h"
#include "support/usage_recorder.h"
#include "support/virtual_animation_clock.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using std::chrono::milliseconds;

// Both variants wrap the same fields, so a test can flip the playback state without changing
// intensity or mood. The mood goes in as given, which lets the tests pass values such as -1 or 3.
PlaybackControlsStates transport(bool playing, double intensity, int mood)
{
    const PlaybackControlsState fields(nullptr, Situation(SituationId::relaxed, 0, QStringLiteral("Relaxed")),
        intensity, mood, std::nullopt, MusicRepeatMode::playlist);
    if (playing) {
        return playingState(fields);
    }
    return stoppedState(fields);
}

// Both durations shrink in a straight line as intensity grows: the attack loses up to 800 ms and
// the decay up to 3000 ms. Intensity 0.5 therefore gives 1200 - 400 = 800 and 4400 - 1500 = 2900.
TEST(PlayButtonGlowPainterTest, PulseFollowsIntensity)
{
    struct Case {
        double intensity;
        int attack;
        int decay;
    };
    for (const Case& c : { Case { 0, 1200, 4400 }, Case { 1, 400, 1400 }, Case { 0.5, 800, 2900 } }) {
        const PulseDurations durations = pulseDurations(c.intensity);
        EXPECT_EQ(durations.attack.count(), c.attack) << c.intensity;
        EXPECT_EQ(durations.decay.count(), c.decay) << c.intensity;
    }
}

TEST(PlayButtonGlowPainterTest, MoodTargets)
{
    // Moods up to 0 share the dark end and 2 and 3 share the far end. An unexpected value such as
    // 7 falls back to the middle, the same target as mood 1.
    const std::vector<std::pair<int, double>> cases { { -1, 0 }, { 0, 0 }, { 1, 0.5 }, { 2, 1 }, { 3, 1 },
        { 7, 0.5 } };
    for (const auto& [mood, target] : cases) {
        EXPECT_DOUBLE_EQ(moodColorTarget(mood), target) << mood;
    }
}

TEST(PlayButtonGlowPainterTest, LoudestGlowStaysInsideItsSquare)
{
    const PlayButtonGlowInput input { Qt::red, 1, 1, true, 85, 16 };
    const GlowRing outer = PlayButtonGlowPainter::outerGlow(input);
    EXPECT_DOUBLE_EQ(outer.r1, 74.5);
    EXPECT_DOUBLE_EQ(outer.opacity, 1.0);
    // Half of the button plus its spill on both sides is the farthest a ring may reach before the
    // square would cut it off.
    EXPECT_LT(outer.r1, (85 + 2 * PlayButtonGlowPainter::kSpill) / 2);
    const GlowRing inner = PlayButtonGlowPainter::innerGlow({ Qt::red, 0, 0, true, 60, 11 });
    // A 60 px button with an inset of 11 leaves a disc radius of 60 / 2 - 11 = 19. The ring starts
    // 4 px outside it and is 7 px wide at the low end, so it runs from 23 to 30.
    EXPECT_DOUBLE_EQ(inner.r0, 19 + 4);
    EXPECT_DOUBLE_EQ(inner.r1, 23 + 7);
    EXPECT_DOUBLE_EQ(inner.opacity, 0.7);
}

TEST(PlayButtonGlowPainterTest, PaintsOnlyWhilePlaying)
{
    const QSizeF canvas(195, 195);
    for (const bool playing : { false, true }) {
        const PlayButtonGlowInput input { QColor(Qt::red), 0.5, 0.5, playing, 85, 16 };
        // The disc's radius here is 85 / 2 - 16 = 26.5, so the sample 28 px right of the centre
        // lies 1.5 px outside it. Comparing with the flag checks both cases: glow there while
        // playing, none otherwise.
        const QImage image = tests::renderOffscreen(
            canvas, 1, [&](QPainter& painter) { PlayButtonGlowPainter::paint(painter, canvas, input); });
        // Just outside the disc the glow is at its full opacity; the corners stay clear.
        EXPECT_EQ(tests::pixelAt(image, { 97.5 + 28, 97.5 }).alpha() > 100, playing);
        EXPECT_EQ(tests::pixelAt(image, { 2, 2 }).alpha(), 0);
        if (playing) {
            tests::saveToGallery(image, QStringLiteral("play_button_glow"));
        }
    }
}

class PlayButtonTest : public ::testing::Test {
protected:
    PlayButtonTest() { UsageTracker::instance().registerApplication(m_usage); }

    // The switches and the observer are global to the process, so they are put back here or they
    // would leak into the next test. The button goes first, while the holders it points to still
    // exist.
    ~PlayButtonTest() override
    {
        m_button.reset();
        appSwitches() = m_savedSwitches;
        BlocBase::setObserver(nullptr);
    }

    void make(bool pulsating, PlaybackControlsStates initial = transport(false, 0.5, 1))
    {
        // Set before the button is built, because the button decides at creation whether its pulse
        // runs.
        appSwitches().enablePulsatingPlayButton = pulsating;
        m_transport = std::make_unique<soundboard::StateSource<PlaybackControlsStates>>(
            "PlaybackControlsBloc", std::move(initial));
        m_button = std::make_unique<QWidget>();
        m_button->resize(1280, 800);
        // The parent window owns the button, so m_play is a plain pointer that is valid only as
        // long as m_button keeps that window.
        m_play
            = new PlaybackControlsPlayButton({ m_transport.get(), m_audio.get(), nullptr }, m_button.get());
        m_play->setGeometry(150, 50, 85, 85);
        m_button->show();
    }

    // Draining the event queue lets the rebuild and any repaint the new state causes finish before
    // the test looks at the button.
    void set(PlaybackControlsStates state)
    {
        m_transport->emitState(std::move(state));
        tests::drainEvents();
    }

    void advance(int ms) { m_clock.advance(milliseconds(ms)); }

    // Copied while the fixture is constructed, before a test can change the global switches.
    AppSwitches m_savedSwitches = appSwitches();
    tests::VirtualAnimationClock m_clock;
    std::shared_ptr<RecordingApplication> m_usage = std::make_shared<RecordingApplication>();
    // Declared ahead of m_button, as is m_transport, so that both outlive the button that holds
    // raw pointers to them.
    std::unique_ptr<AudioServiceBloc> m_audio
        = std::make_unique<AudioServiceBloc>(std::make_shared<ScreenSaverWakeLock>());
    std::unique_ptr<soundboard::StateSource<PlaybackControlsStates>> m_transport;
    std::unique_ptr<QWidget> m_button;
    PlaybackControlsPlayButton* m_play = nullptr;
};

TEST_F(PlayButtonTest, KeysImagesAndDiscPerStateAndPalette)
{
    struct Case {
        bool playing;
        bool legacy;
        const char* key;
        const char* image;
        double inset;
    };
    for (const Case& c : {
             Case { false, false, "play_button_key", ":/assets/images/button_playing.png", 8 },
             Case { true, false, "stop_button_key", ":/assets/images/button_paused.png", 16 },
             Case { false, true, "play_button_key", ":/assets/images/button_playing_alt.png", 8 },
             Case { true, true, "stop_button_key", ":/assets/images/button_paused_alt.png", 16 },
         }) {
        // Must precede make(), so that the button picks its image from the wanted palette when it
        // is built.
        appSwitches().useOldColorPalette = c.legacy;
        make(true, transport(c.playing, 0.5, 1));
        EXPECT_EQ(m_play->objectName(), QString::fromLatin1(c.key));
        EXPECT_EQ(m_play->imagePath(), QString::fromLatin1(c.image));
        EXPECT_FALSE(QPixmap(m_play->imagePath()).isNull()) << c.image;
        EXPECT_DOUBLE_EQ(m_play->discInset(), c.inset);
        EXPECT_EQ(m_play->glowInput().isPlaying, c.playing);
    }
}

TEST_F(PlayButtonTest, GlowOnlyWithTheSettingAndPulseOnlyIfOnAtCreation)
{
    make(false, transport(true, 0.5, 1));
    EXPECT_FALSE(m_play->glowLayer()->isVisible());
    advance(500);
    EXPECT_DOUBLE_EQ(m_play->pulseProgress(), 0);

    make(true, transport(true, 0.5, 1));
    EXPECT_TRUE(m_play->glowLayer()->isVisible());
    advance(400);
    // At intensity 0.5 the attack lasts 800 ms, so 400 ms is half of the rise.
    EXPECT_NEAR(m_play->pulseProgress(), 0.5, 0.03);
    // Switched off later: the glow goes at the next rebuild, the pulse runs on.
    appSwitches().enablePulsatingPlayButton = false;
    set(transport(true, 0.5, 1));
    EXPECT_FALSE(m_play->glowLayer()->isVisible());
    advance(100);
    EXPECT_GT(m_play->pulseProgress(), 0.5);
}

TEST_F(PlayButtonTest, PulseRisesAndFallsAtTheIntensitysPace)
{
    make(true, transport(true, 0, 1));
    EXPECT_TRUE(m_play->isPulseRising());
    EXPECT_EQ(m_play->pulseDuration(), milliseconds(1200));
    // 16 ms more than the 1200 ms attack, so that the turn from rising to falling has surely
    // happened.
    advance(1216);
    EXPECT_FALSE(m_play->isPulseRising());
    EXPECT_EQ(m_play->pulseDuration(), milliseconds(4400));
    advance(2200);
    EXPECT_NEAR(m_play->pulseProgress(), 0.5, 0.03);
    // Louder now: the rest of the fall takes half of 1400 ms.
    set(transport(true, 1, 1));
    // The fall stands at about half, so 700 ms remain at the new pace and 720 ms pass the turn. At
    // the old pace some 2200 ms would remain and the pulse would still be falling.
    advance(720);
    EXPECT_TRUE(m_play->isPulseRising());
    EXPECT_EQ(m_play->pulseDuration(), milliseconds(400));
}

TEST_F(PlayButtonTest, MoodGlidesFromWhereTheColourStands)
{
    make(true, transport(true, 0.5, 1));
    const QGradientStops stops = GradientColors::gradientAccent.stops();
    // The first mood's target applies at once; only later changes glide.
    EXPECT_DOUBLE_EQ(m_play->colorPosition(), 0.5);
    set(transport(true, 0.5, 0));
    advance(2016);
    EXPECT_DOUBLE_EQ(m_play->colorPosition(), 0);
    EXPECT_TRUE(tests::colorNear(m_play->glowColor(), stops.first().second, 1));

    set(transport(true, 0.5, 2));
    advance(1000);
    // The glide heads from 0 to 1, and half of its two seconds have passed.
    const double midway = m_play->colorPosition();
    EXPECT_NEAR(midway, 0.5, 0.03);
    // Back to dark in the middle of the glide: no jump, then down to 0.
    set(transport(true, 0.5, -1));
    // No time has passed since the new mood, so a glide that restarted from either end would show
    // here as a jump.
    EXPECT_NEAR(m_play->colorPosition(), midway, 0.02);
    advance(2016);
    EXPECT_DOUBLE_EQ(m_play->colorPosition(), 0);
    set(transport(true, 0.5, 3));
    advance(2016);
    EXPECT_TRUE(tests::colorNear(m_play->glowColor(), stops.at(1).second, 1));
}

// A state that keeps the button's image (a new location, the same playback) must not repaint it
// and what lies below it; one that changes the image must.
TEST_F(PlayButtonTest, RepaintsWhenItsImageChangesOnly)
{
    // Returning false lets each event go on to the button, so counting paints does not suppress
    // them.
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    };
    make(false, transport(false, 0.5, 1));
    // Flushes the paints caused by showing the window, which would otherwise be counted against
    // the first state change.
    tests::drainEvents();
    Paints paints;
    m_play->installEventFilter(&paints);
    set(transport(false, 0.7, 1));
    EXPECT_EQ(paints.count, 0);
    set(transport(true, 0.7, 1));
    EXPECT_GE(paints.count, 1);
    const int playing = paints.count;
    // Changing the switch does not notify the button; the next state makes it look up its image
    // again.
    appSwitches().useOldColorPalette = true;
    set(transport(true, 0.7, 1));
    EXPECT_GT(paints.count, playing) << "the other palette's image";
    m_play->removeEventFilter(&paints);
}

TEST_F(PlayButtonTest, PressSendsPlayOrPauseWhateverTheState)
{
    // The shared pointer takes ownership, so this raw pointer may be used only while the observer
    // stays installed, which is until the fixture's destructor.
    auto* observer = new tests::AddedEvents;
    BlocBase::setObserver(std::shared_ptr<BlocObserver>(observer));
    make(true, transport(false, 0.5, 1));
    // The click only adds an event to the audio holder; the transport state stays as it is, so the
    // test sets the playing state itself before the second click.
    QTest::mouseClick(m_play, Qt::LeftButton);
    set(transport(true, 0.5, 1));
    QTest::mouseClick(m_play, Qt::LeftButton);
    EXPECT_EQ(observer->events,
        QStringList({ QStringLiteral("AudioServiceBloc:AudioServicePlay"),
            QStringLiteral("AudioServiceBloc:AudioServicePause") }));
    EXPECT_EQ(m_usage->record, QStringList({ QStringLiteral("StartPlay"), QStringLiteral("StopPlay") }));
}

} // namespace
} // namespace sonorell::testing
