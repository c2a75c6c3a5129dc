/*
 * Draws an image button over two sibling widgets, a blurred disc and a pulsing glow, and turns
 * clicks into play or pause events. Transport states arrive in onState, which stores the fields,
 * starts a colour glide when the mood differs and ends in refresh. The pulse and colour animations
 * call refresh on their ticks as well. refresh hands the derived values to the layers, whose
 * setters drop equal ones, and placeLayers then centres them on the button.
 */
#include "features/soundboard/view/playback_controls_play_button.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/constants/app_switches.h"
#include "common/constants/gradient_colors.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/painting/blur.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "utils/animation/curves.h"
#include "utils/animation/value_animation.h"
#include "utils/instance_cache/app_scope.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

namespace sonorell {

namespace {

constexpr double kSmallSide = 60;
constexpr double kSide = 85;
constexpr std::chrono::milliseconds kColorGlide { 2000 };
constexpr double kDiscSigma = 5;
// The blur reaches three sigma beyond the disc.
constexpr int kDiscBleed = 15;

QPixmap cachedImage(const QString& path)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

bool isPlayingState(const PlaybackControlsStates& state)
{
    return std::holds_alternative<PlaybackControlsPlayingState>(state);
}

} // namespace

class PlaybackControlsPlayButton::GlowLayer : public QWidget {
public:
    explicit GlowLayer(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setInput(const PlayButtonGlowInput& input)
    {
        if (input == m_input) {
            return;
        }
        m_input = input;
        update();
    }

    const PlayButtonGlowInput& input() const { return m_input; }

    // The part of the layer another layer already paints.
    void setExcluded(const QRect& excluded)
    {
        if (excluded != m_excluded) {
            m_excluded = excluded;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!m_excluded.isEmpty()) {
            // The rectangle is in the layer's own coordinates. Without the clip the translucent
            // glow would be painted twice where both layers overlap, and look stronger there.
            painter.setClipRegion(QRegion(rect()).subtracted(QRegion(m_excluded)));
        }
        PlayButtonGlowPainter::paint(painter, size(), m_input);
    }

private:
    PlayButtonGlowInput m_input;
    QRect m_excluded;
};

// Keeps the blurred disc as an image, so the blur doesn't run on each paint. The next paint makes
// a new one after the inset, the skin, the layer's size or the pixel ratio has changed.
class PlaybackControlsPlayButton::DiscLayer : public QWidget {
public:
    explicit DiscLayer(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setInset(double inset)
    {
        if (inset != m_inset) {
            m_inset = inset;
            m_image = QImage();
            update();
        }
    }

    double inset() const { return m_inset; }

    // A new skin brings other accent colours.
    void invalidate()
    {
        m_image = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        if (m_image.isNull() || m_image.size() != size() * ratio) {
            m_image = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(ratio);
            m_image.fill(Qt::transparent);
            QPainter canvas(&m_image);
            canvas.setRenderHint(QPainter::Antialiasing);
            // The layer is wider than the button by the bleed on each side, so that comes off
            // before the inset. For a button of 85 the layer is 115, and an inset of 16 leaves a
            // disc of 115 - 2 * 31 = 53. Qt limits the corner radius of 50 to half the side, which
            // makes it a circle.
            const QRectF disc = QRectF(rect()).adjusted(
                kDiscBleed + m_inset, kDiscBleed + m_inset, -kDiscBleed - m_inset, -kDiscBleed - m_inset);
            QPainterPath path;
            path.addRoundedRect(disc, 50, 50);
            canvas.fillPath(path, QBrush(GradientColors::gradientAccent));
            // The painter has to let go of the image before the blur changes its pixels. The sigma
            // is scaled because the disc was drawn in logical units.
            canvas.end();
            blurImage(m_image, kDiscSigma * ratio);
        }
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), m_image);
    }

private:
    double m_inset = 8;
    QImage m_image;
};

PlaybackControlsPlayButton::Sources PlaybackControlsPlayButton::sourcesOf(const AppScope& scope)
{
    return { scope.find<PlaybackControlsBloc>().get(), scope.find<AudioServiceBloc>().get(),
        scope.find<SkinBloc>().get() };
}

PlaybackControlsPlayButton::PlaybackControlsPlayButton(const AppScope& scope, QWidget* parent)
    : PlaybackControlsPlayButton(sourcesOf(scope), parent)
{
}

PlaybackControlsPlayButton::PlaybackControlsPlayButton(Sources sources, QWidget* parent)
    : QWidget(parent)
    , m_audioService(sources.audioService)
    , m_glow(new GlowLayer(parent))
    , m_disc(new DiscLayer(parent))
    , m_pulse(std::make_unique<ValueAnimation>(pulseDurations(m_intensity).attack))
    , m_color(std::make_unique<ValueAnimation>(kColorGlide, 1.0))
{
    setObjectName(QStringLiteral("play_button_key"));
    setCursor(Qt::PointingHandCursor);
    // Stacking works among siblings, so the layers share the button's parent. From bottom to top
    // the order ends up as glow, disc, button.
    m_glow->stackUnder(this);
    m_disc->stackUnder(this);
    m_glow->stackUnder(m_disc);

    m_pulse->onTick = [this] { refresh(); };
    m_color->onTick = [this] { refresh(); };
    if (const auto* transport = sources.transport) {
        bindState(*this, *transport, [this](const PlaybackControlsStates& state) { onState(state); });
        // Takes over the state that already holds, before the pulse starts below, so that the
        // first rise is timed by the transport's intensity.
        onState(transport->state());
    }
    if (const auto* skin = sources.skin) {
        bindState(*this, *skin, [this](const SkinStates&) {
            m_disc->invalidate();
            refresh();
        });
    }
    // Only a button made while the setting is on ever pulses.
    if (appSwitches().enablePulsatingPlayButton) {
        startPulse(1);
    }
    runAfterFirstFrame(this, [this] { preloadImages(); });
    refresh();
}

// The layers are children of the parent or the host, so Qt doesn't delete them along with the
// button. If one of those has already deleted a layer, its QPointer is null and the delete does
// nothing.
PlaybackControlsPlayButton::~PlaybackControlsPlayButton()
{
    delete m_glow.data();
    delete m_overflow.data();
    delete m_disc.data();
}

QString PlaybackControlsPlayButton::playingImage(bool playing, bool legacyPalette)
{
    const QString name = playing ? QStringLiteral("button_paused") : QStringLiteral("button_playing");
    return QStringLiteral(":/assets/images/") + name + (legacyPalette ? QStringLiteral("_alt") : QString())
        + QStringLiteral(".png");
}

QString PlaybackControlsPlayButton::imagePath() const
{
    return playingImage(m_isPlaying, appSwitches().useOldColorPalette);
}

void PlaybackControlsPlayButton::preloadImages()
{
    const bool legacy = appSwitches().useOldColorPalette;
    cachedImage(playingImage(false, legacy));
    cachedImage(playingImage(true, legacy));
}

double PlaybackControlsPlayButton::buttonSide() const
{
    return ResponsiveBuilder::wouldUseSmall(this) ? kSmallSide : kSide;
}

double PlaybackControlsPlayButton::discInset() const
{
    const bool small = ResponsiveBuilder::wouldUseSmall(this);
    if (small) {
        return m_isPlaying ? 11 : 6;
    }
    return m_isPlaying ? 16 : 8;
}

QSize PlaybackControlsPlayButton::sizeHint() const
{
    const int side = static_cast<int>(buttonSide());
    return { side, side };
}

double PlaybackControlsPlayButton::pulseProgress() const
{
    return m_pulse->value();
}

// The raw value swings between 0 and 1, with one curve for each direction. Both curves agree at
// the two ends, where onPulseDone turns round, so the change of curve makes no jump.
double PlaybackControlsPlayButton::curvedPulse() const
{
    return (m_pulseRising ? Curves::easeOut() : Curves::easeIn()).valueForProgress(m_pulse->value());
}

std::chrono::milliseconds PlaybackControlsPlayButton::pulseDuration() const
{
    const PulseDurations durations = pulseDurations(m_intensity);
    return m_pulseRising ? durations.attack : durations.decay;
}

// A glide from 0.5 to 1 with an eased progress of 0.5 stands at 0.5 + 0.5 * 0.5 = 0.75.
double PlaybackControlsPlayButton::colorPosition() const
{
    const double eased = Curves::easeInOut().valueForProgress(m_color->value());
    return m_colorStart + (m_colorTarget - m_colorStart) * eased;
}

// Reads the gradient on each call, so the refresh after a skin change picks up the new colours.
// Stops after the second are ignored, and a gradient without stops gives an invalid colour.
QColor PlaybackControlsPlayButton::glowColor() const
{
    const QGradientStops stops = GradientColors::gradientAccent.stops();
    if (stops.isEmpty()) {
        return {};
    }
    const QColor from = stops.first().second;
    const QColor to = stops.size() > 1 ? stops.at(1).second : from;
    const double t = colorPosition();
    const auto mix = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
        mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

bool PlaybackControlsPlayButton::showsGlow() const
{
    return appSwitches().enablePulsatingPlayButton;
}

PlayButtonGlowInput PlaybackControlsPlayButton::glowInput() const
{
    const double side = buttonSide();
    return { glowColor(), curvedPulse(), m_intensity, m_isPlaying, side, side == kSmallSide ? 11.0 : 16.0 };
}

QWidget* PlaybackControlsPlayButton::glowLayer() const
{
    return m_glow;
}

QWidget* PlaybackControlsPlayButton::overflowGlowLayer() const
{
    return m_overflow;
}

// A host that doesn't contain the button is ignored, since mapTo in placeLayers needs an ancestor.
// The widgets to watch are collected here, so the button's parents up to the host must be in place
// before the call.
void PlaybackControlsPlayButton::setOverflowHost(QWidget* host)
{
    if (host == nullptr || host == m_overflowHost || !host->isAncestorOf(this)) {
        return;
    }
    delete m_overflow.data();
    m_overflowHost = host;
    m_overflow = new GlowLayer(host);
    m_overflow->lower();
    // The layer is placed in the host's coordinates, so it follows every widget in between.
    for (QWidget* between = parentWidget(); between && between != host; between = between->parentWidget()) {
        between->installEventFilter(this);
    }
    refresh();
}

// Only looks on: the event still reaches the watched widget. Qt has stored the new geometry before
// it sends a move or resize, so placeLayers sees current positions.
bool PlaybackControlsPlayButton::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeLayers();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* PlaybackControlsPlayButton::discLayer() const
{
    return m_disc;
}

void PlaybackControlsPlayButton::onState(const PlaybackControlsStates& state)
{
    const PlaybackControlsState& fields = playbackControlsFields(state);
    const bool intensityChanged = fields.intensity != m_intensity;
    // Stored before startPulse below, which reads it through pulseDuration.
    m_intensity = fields.intensity;
    m_isPlaying = isPlayingState(state);
    setObjectName(m_isPlaying ? QStringLiteral("stop_button_key") : QStringLiteral("play_button_key"));
    // The phase under way takes the new rhythm for what is left of it.
    if (intensityChanged && m_pulse->isAnimating()) {
        startPulse(m_pulseRising ? 1 : 0);
    }
    if (fields.mood != m_lastMood) {
        // Read before the target and the progress it is computed from are replaced. If the last
        // glide had got to 0.75 on its way to 1 and the new target is 0, the colour runs from 0.75
        // to 0 without a jump.
        m_colorStart = colorPosition();
        m_colorTarget = moodColorTarget(fields.mood);
        m_lastMood = fields.mood;
        m_color->setValue(0);
        m_color->forward();
    }
    updateGeometry();
    refresh();
}

// Scales the length of the phase by the distance left, so a phase resumed halfway keeps its speed:
// at 0.4 with target 1, a phase of 1000 ms has 600 ms to go. m_pulseRising must match the target
// beforehand, as it selects the phase.
void PlaybackControlsPlayButton::startPulse(double target)
{
    const double remaining = std::abs(target - m_pulse->value());
    const auto duration = std::chrono::milliseconds(std::lround(pulseDuration().count() * remaining));
    m_pulse->onDone = [this] { onPulseDone(); };
    m_pulse->animateTo(target, duration);
}

// Turns round at each end, which keeps the pulse going: at 0 it rises, otherwise it falls. The
// direction is set first because startPulse takes its duration from it. Playback isn't asked, so
// the pulse also runs while stopped.
void PlaybackControlsPlayButton::onPulseDone()
{
    m_pulseRising = m_pulse->value() <= 0;
    startPulse(m_pulseRising ? 1 : 0);
}

// Being siblings, the layers aren't hidden with the button, so its visibility is copied to them
// here. The pointers are checked because the parent or the host can delete a layer before the
// button goes.
void PlaybackControlsPlayButton::refresh()
{
    if (m_glow) {
        m_glow->setVisible(isVisible() && showsGlow());
        m_glow->setInput(glowInput());
    }
    if (m_overflow) {
        m_overflow->setVisible(isVisible() && showsGlow());
        m_overflow->setInput(glowInput());
    }
    if (m_disc) {
        m_disc->setVisible(isVisible());
        m_disc->setInset(discInset());
    }
    placeLayers();
    // The button itself shows only its image; its layers repaint what changes of theirs.
    if (imagePath() != m_paintedPath) {
        update();
    }
}

void PlaybackControlsPlayButton::placeLayers()
{
    // The geometry is in the parent's coordinates, which the glow and the disc share. A button of
    // 85 at (100, 20) has its centre at (142.5, 62.5), so its glow of 85 + 2 * 55 = 195 starts at
    // (45, -35). The parent clips the 35 rows above its edge.
    const QPointF centre = QRectF(geometry()).center();
    const auto square = [&centre](int side) {
        return QRect(qRound(centre.x() - side / 2.0), qRound(centre.y() - side / 2.0), side, side);
    };
    const int side = static_cast<int>(buttonSide());
    const int glowSide = side + 2 * static_cast<int>(PlayButtonGlowPainter::kSpill);
    if (m_glow) {
        m_glow->setGeometry(square(glowSide));
    }
    QWidget* parent = parentWidget();
    if (m_overflow && m_overflowHost && parent) {
        // Moves the square into the host's coordinates and marks where the parent lies within it.
        // With the parent at (0, 600) in the host, a square at (45, -35) lands at (45, 565) and
        // the excluded rectangle starts at (-45, 35), which leaves the 35 rows above the parent to
        // this layer.
        const QPoint offset = parent->mapTo(m_overflowHost.data(), QPoint(0, 0));
        const QRect placed = square(glowSide).translated(offset);
        m_overflow->setGeometry(placed);
        m_overflow->setExcluded(QRect(offset, parent->size()).translated(-placed.topLeft()));
    }
    if (m_disc) {
        const int discSide = side + 2 * kDiscBleed;
        m_disc->setGeometry(square(discSide));
    }
}

void PlaybackControlsPlayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_paintedPath = imagePath();
    const QPixmap image = cachedImage(m_paintedPath);
    if (!image.isNull()) {
        painter.drawPixmap(rect(), image);
    }
}

void PlaybackControlsPlayButton::mousePressEvent(QMouseEvent* event)
{
    // Assigned on each press, so pressing another mouse button while the left one is held cancels
    // the click.
    m_pressed = event->button() == Qt::LeftButton;
}

// Qt sends the release to the widget that got the press, even when the pointer has left it, so the
// position decides whether this is a click. m_isPlaying isn't touched here: it changes when the
// transport reports its new state.
void PlaybackControlsPlayButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clicked
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (!clicked) {
        return;
    }
    // The media session decides whether anything happens; the button always sends.
    if (m_isPlaying) {
        UsageTracker::instance().report(UsageEvent::StopPlay);
        if (m_audioService) {
            m_audioService->add(AudioServicePause());
        }
    } else {
        UsageTracker::instance().report(UsageEvent::StartPlay);
        if (m_audioService) {
            m_audioService->add(AudioServicePlay());
        }
    }
}

void PlaybackControlsPlayButton::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeLayers();
}

void PlaybackControlsPlayButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

// The show or hide of an ancestor also arrives here as the button's own event, and isVisible
// already has its new value by then, so refresh can copy it to the layers.
bool PlaybackControlsPlayButton::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        refresh();
    }
    return handled;
}

} // namespace sonorell
