/*
 * Draws a pill with a text that repeats and scrolls to the left. A timer tick each second sets a
 * new scroll target, ValueAnimation moves the offset there, and its ticks ask for the repaints.
 * The text is worked out anew from the state holders at each paint, so nothing of it is stored
 * here. Lifecycle changes stop and restart the timer, while the counted ticks keep the distance
 * already scrolled.
 */
#include "features/soundboard/view/music_info_display.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/decoration/box_decoration.h"
#include "common/widgets/decoration/inset_box_decoration_painter.h"
#include "common/widgets/responsive_builder.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"
#include "features/soundboard/view/text_widget.h"
#include "utils/animation/value_animation.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/responsive/responsive.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sonorell {

namespace {

// Serves both as the timer's delay and as the animation's length, so one scroll step ends about
// when the next begins. Changing it for one of the two would make the text pause or cut its steps
// short.
constexpr std::chrono::milliseconds kTick { 1000 };
constexpr double kPillMargin = 12;

QColor withOpacity(QRgb rgb, double opacity)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

} // namespace

// Just plain pointers are kept, so the holders must outlive the display. A holder that is not in
// the scope gives null, which the constructor and content() both check for.
MusicInfoDisplay::Sources MusicInfoDisplay::sourcesOf(const AppScope& scope)
{
    return { scope.find<MusicInfoDisplayBloc>().get(), scope.find<EditModeBloc>().get() };
}

MusicInfoDisplay::MusicInfoDisplay(const AppScope& scope, QWidget* parent)
    : MusicInfoDisplay(sourcesOf(scope), parent)
{
}

MusicInfoDisplay::MusicInfoDisplay(Sources sources, QWidget* parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_lifecycle(new AppLifecycleObserver(AppLifecycleObserver::Callbacks { nullptr, nullptr,
                                               [this](AppLifecycleState state) { onLifecycle(state); } },
          this))
    , m_scroll(std::make_unique<ValueAnimation>(kTick))
{
    m_scroll->onTick = [this] { update(); };
    if (m_sources.info) {
        repaintOn(*this, *m_sources.info);
    }
    if (m_sources.editMode) {
        repaintOn(*this, *m_sources.editMode);
    }
    startTimer();
}

MusicInfoDisplay::~MusicInfoDisplay()
{
    // The tick callback captures a bare this, so the timer is let go before any member is
    // destroyed.
    m_timer.reset();
}

// The palette switch changes the two shadow colours and nothing else; fill, corners and offsets
// are the same for both.
BoxDecoration MusicInfoDisplay::pillDecoration(bool legacyPalette)
{
    const QRgb c1 = legacyPalette ? 0xFF19191C : 0xFF090909;
    const QRgb c2 = legacyPalette ? 0xFF3B3940 : 0xFF2D2D2D;
    BoxDecoration decoration;
    decoration.color = MainColors::middle1;
    decoration.borderRadius = BorderRadius::circular(29);
    decoration.boxShadow = QList<BoxShadow> {
        { withOpacity(c2, 0.3), QPointF(1, 1), 2, 0, false },
        { withOpacity(c1, 0.5), QPointF(-1, -1), 2, 0, false },
        { withOpacity(c1, 0.2), QPointF(-2, 2), 4, 0, true },
        { withOpacity(c2, 0.9), QPointF(-2, -2), 4, 0, true },
        { withOpacity(c1, 0.2), QPointF(2, -2), 4, 0, true },
        { withOpacity(c1, 0.9), QPointF(2, 2), 5, 0, true },
    };
    return decoration;
}

MusicInfoDisplay::Content MusicInfoDisplay::content() const
{
    return contentFor(m_sources.info ? &m_sources.info->state() : nullptr,
        m_sources.editMode ? &m_sources.editMode->state() : nullptr, width());
}

QFont MusicInfoDisplay::textFont() const
{
    const Content shown = content();
    return TextWidget::fontFor(ResponsiveBuilder::windowSize(this), shown.fontStyle, shown.fontSize);
}

// Playing music wins over edit mode, and edit mode over the plain preset name; any other music
// state falls through to the preset. Without a preset the name is an empty string. The padding
// counts on both sides: at a width of 400 the quarter is 100, so a text 80 wide repeats every 280.
MusicInfoDisplay::Content MusicInfoDisplay::contentFor(
    const MusicInfoDisplayState* info, const EditModeState* edit, double width)
{
    if (info) {
        if (const auto* playing = std::get_if<MusicInfoDisplayPlayingState>(info)) {
            return { playing->text, MainColors::ultraLight, std::nullopt, std::nullopt, 16 };
        }
    }
    // One text at a time: a quarter of the width on both sides of each.
    const double quarter = width / 4.0;
    const QString presetName
        = edit && edit->newPreset ? edit->newPreset->data().defaultDisplayName() : QString();
    if (edit && edit->isEditMode) {
        return { QStringLiteral("You are in edit mode of preset: ") + presetName, MainColors::ultraLight,
            QFont::StyleItalic, 12, quarter };
    }
    return { presetName, MainColors::light1, std::nullopt, std::nullopt, quarter };
}

// Blends between the two ends of the current step: from 35 to 70 with the animation at 0.4 gives
// 49.
double MusicInfoDisplay::scrollOffset() const
{
    return m_scrollFrom + (m_scrollTo - m_scrollFrom) * m_scroll->value();
}

// Follows the window, not the parent: a tablet window 1000 wide gives 500 by 72, another window
// 400 wide gives 300 by 54.
QSize MusicInfoDisplay::sizeHint() const
{
    const QSize window = ResponsiveBuilder::windowSize(this);
    const bool tablet = Responsive::isTablet(window);
    return { static_cast<int>(window.width() * (tablet ? 0.5 : 0.75)), tablet ? 72 : 54 };
}

// A move from inactive on to paused counts the ticks once, as the second call finds no timer. The
// hidden state leaves the timer as it is.
void MusicInfoDisplay::onLifecycle(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        // A timer still running here was never paused: its ticks are already shown, not counted.
        cancelTimer(false);
        startTimer();
        break;
    case AppLifecycleState::inactive:
    case AppLifecycleState::paused:
    case AppLifecycleState::detached:
        cancelTimer(true);
        break;
    case AppLifecycleState::hidden:
        break;
    }
}

void MusicInfoDisplay::startTimer()
{
    m_timerTicks = 0;
    scheduleTick();
}

// Counted ticks move to m_countedTicks, so the scroll goes on where it was: after 3 ticks and a
// pause, the first tick on resuming aims at (3 + 1) * 35 = 140 and not at 35.
void MusicInfoDisplay::cancelTimer(bool countTicks)
{
    if (!m_timer) {
        return;
    }
    if (countTicks) {
        m_countedTicks += m_timerTicks;
    }
    m_timer.reset();
    m_timerTicks = 0;
}

void MusicInfoDisplay::onTick()
{
    ++m_timerTicks;
    // The start must be read before the target and the animation value change, since
    // scrollOffset() uses both. A step that was cut short then goes on from where the text stands,
    // without a jump.
    m_scrollFrom = scrollOffset();
    m_scrollTo = (m_countedTicks + m_timerTicks) * kScrollSpeed;
    m_scroll->setValue(0);
    m_scroll->forward();
    scheduleTick();
}

// Schedules a single tick; onTick() calls this again to keep the chain going. The scheduler of the
// current AnimationClock is preferred, and the default one steps in when the clock has none.
void MusicInfoDisplay::scheduleTick()
{
    ITimeoutScheduler* scheduler = AnimationClock::current().scheduler;
    if (!scheduler) {
        scheduler = &defaultTimeoutScheduler();
    }
    m_timer = scheduler->schedule(kTick, [this] { onTick(); });
}

void MusicInfoDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0, kPillMargin, 0, -kPillMargin);
    if (pill.width() <= 0 || pill.height() <= 0) {
        return;
    }
    InsetBoxDecorationPainter(pillDecoration(appSwitches().useOldColorPalette))
        .paint(painter, pill.topLeft(), pill.size());

    const Content shown = content();
    const QFont font = textFont();
    const qreal ratio = devicePixelRatioF();
    // The text gets its own transparent layer because the fade below works on everything already
    // painted; on the widget itself it would fade the pill too. The layer is sized in device
    // pixels: 300 wide at a ratio of 1.5 gives 450.
    QImage layer((pill.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter canvas(&layer);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath oval;
        oval.addEllipse(QRectF(QPointF(0, 0), pill.size()));
        canvas.setClipPath(oval);
        canvas.setFont(font);
        canvas.setPen(shown.color);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(shown.text);
        const double itemWidth = textWidth + 2 * shown.padding;
        // With an empty text and no padding the step would be 0 and the loop below would never
        // end.
        if (itemWidth > 0) {
            // Starts at or left of the edge, so that an item partly scrolled out is still drawn.
            // With items 100 wide and an offset of 250, x runs -50, 50, 150 and so on up to the
            // pill's width.
            double x = -std::fmod(scrollOffset(), itemWidth);
            for (; x < pill.width(); x += itemWidth) {
                canvas.drawText(QRectF(x + shown.padding, 0, textWidth + 1, pill.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown.text);
            }
        }
        // Fades the ends: only what lies under the opaque part of the mask stays.
        QLinearGradient mask(QPointF(0, 0), QPointF(pill.width(), 0));
        // DestinationIn uses just the alpha of the mask, so the colour chosen here does not show.
        const auto stop = [&mask](double at, double opacity) {
            QColor color = MainColors::middle1;
            color.setAlphaF(static_cast<float>(opacity));
            mask.setColorAt(at, color);
        };
        // On a pill 300 wide, the text rises from 30% to full strength over the first 30 units and
        // falls back over the last 30.
        stop(0, 0.3);
        stop(0.1, 1);
        stop(0.9, 1);
        stop(1, 0.3);
        canvas.setClipping(false);
        canvas.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        canvas.fillRect(QRectF(QPointF(0, 0), pill.size()), mask);
    }
    painter.drawImage(pill.topLeft(), layer);
}

} // namespace sonorell
