/*
 * Builds the transport bar and lays out its buttons by hand: like and repeat at the edges,
 * previous and next in the centre, and play on top between them. Clicks go out to the blocs and
 * cubits through guarded pointers. State comes back through bindings that mostly just ask the
 * icons to repaint, as the icons read the state while painting. placeChildren sets all positions
 * and runs on a resize, on show and when the window's size changes class. The icon images come
 * from a small cache shared by all bars.
 */
#include "features/soundboard/view/playback_controls_view.h"

#include "common/constants/gradient_colors.h"
#include "common/constants/main_colors.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/window_size_watch.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/blocs/soundboard_value_cubits.h"
#include "features/soundboard/view/painted_icon.h"
#include "features/soundboard/view/playback_controls_play_button.h"
#include "features/soundboard/view/soundboard_body.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/responsive/responsive.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace sonorell {

namespace {

// The bar's icons as painted: decoding and tinting them on every paint cost more than the rest
// of the bar. Keyed by everything the look reads, so a new skin accent or pixel ratio makes new
// ones; the bar shows a handful, and the oldest goes when more are asked for.
struct TransportIcon {
    QString path;
    qreal ratio = 1;
    QRgb tint = 0;
    std::optional<QLinearGradient> accent;
    QImage image;
};

// The reference points into the vector and holds until a later call adds or drops an entry, so
// callers draw from it at once. A hit doesn't move its entry, so the one dropped is the oldest
// made, not the least used. A null image is kept too, and its path isn't tried again while the
// entry lasts.
const QImage& cachedTransportIcon(
    const QString& path, qreal ratio, QRgb tint, const std::optional<QLinearGradient>& accent)
{
    static std::vector<TransportIcon> icons;
    constexpr std::size_t kKept = 16;
    for (const TransportIcon& icon : icons) {
        if (icon.path == path && icon.ratio == ratio && icon.tint == tint && icon.accent == accent) {
            return icon.image;
        }
    }
    QImage image = AppIcons::tintedImage(path, QColor::fromRgba(tint), ratio);
    if (accent && !image.isNull()) {
        // The single-colour image filled with the skin's accent gradient.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // SourceIn keeps the icon's alpha and replaces its colour by the gradient. The painter
        // ends with this block, before the image is moved into the cache.
        QPainter fill(&image);
        fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fill.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), QBrush(*accent));
    }
    if (icons.size() >= kKept) {
        icons.erase(icons.begin());
    }
    icons.push_back({ path, ratio, tint, accent, std::move(image) });
    return icons.back().image;
}

void paintTinted(QPainter& painter, const QRectF& box, const QString& path)
{
    painter.drawImage(box,
        cachedTransportIcon(
            path, painter.device()->devicePixelRatioF(), MainColors::light2.rgba(), std::nullopt));
}

// The white tint is a mere carrier for the alpha, as the gradient covers it. The gradient is part
// of the cache key, so another accent leads to a new image.
void paintAccent(QPainter& painter, const QRectF& box, const QString& path)
{
    const QImage& layer = cachedTransportIcon(path, painter.device()->devicePixelRatioF(),
        QColor(Qt::white).rgba(), GradientColors::gradientAccent);
    if (!layer.isNull()) {
        painter.drawImage(box, layer);
    }
}

const QString kPrevious = QStringLiteral(":/assets/images/icon_previous_40.png");
const QString kSkip = QStringLiteral(":/assets/images/icon_skip_40.png");
const QString kLike = QStringLiteral(":/assets/images/icon_like_24.png");
const QString kLiked = QStringLiteral(":/assets/images/icon_liked_24.png");
const QString kRestart = QStringLiteral(":/assets/images/icon_restart_24.png");

bool isSmall(const QWidget* widget)
{
    return ResponsiveBuilder::wouldUseSmall(widget);
}

bool isTablet(const QWidget* widget)
{
    return Responsive::isTablet(ResponsiveBuilder::windowSize(widget));
}

// Every mode but single shares the shuffle key.
const char* repeatKey(MusicRepeatMode mode)
{
    return mode == MusicRepeatMode::single ? "repeat_button_key" : "shuffle_button_key";
}

} // namespace

PlaybackControlsView::PlaybackControlsView(const AppScope& scope, QWidget* parent)
    : PlaybackControlsView(scope, PlaybackControlsPlayButton::sourcesOf(scope), parent)
{
}

PlaybackControlsView::PlaybackControlsView(
    const AppScope& scope, PlaybackControlsPlayButton::Sources playSources, QWidget* parent)
    : QWidget(parent)
{
    const auto controls = scope.find<PlaybackControlsBloc>();
    const auto favorite = scope.find<FavoriteCubit>();
    const auto repeatMode = scope.find<MusicRepeatModeCubit>();
    // The callbacks below hold these guarded pointers and keep nothing alive: once a bloc or cubit
    // is gone, a click or paint finds null and goes without it.
    QPointer<PlaybackControlsBloc> controlsRef = controls.get();
    QPointer<FavoriteCubit> favoriteRef = favorite.get();
    QPointer<MusicRepeatModeCubit> repeatRef = repeatMode.get();

    // Makes a new icon on each call, because the button takes two and a widget can have only one
    // parent.
    const auto transportIcon = [](const QString& path) {
        return new PaintedIcon([path](QPainter& p, const QRectF& box) { paintTinted(p, box, path); }, 40);
    };
    m_previous = new RoundRaisedButton(
        QStringLiteral("previous_button_key"), transportIcon(kPrevious), transportIcon(kPrevious),
        [controlsRef] {
            UsageTracker::instance().report(UsageEvent::PreviousMusicButton);
            if (controlsRef) {
                controlsRef->add(PlaybackControlsSkipPreviousButtonPressed());
            }
        },
        RoundDirect::left, std::nullopt, this);
    m_next = new RoundRaisedButton(
        QStringLiteral("next_button_key"), transportIcon(kSkip), transportIcon(kSkip),
        [controlsRef] {
            UsageTracker::instance().report(UsageEvent::NextMusicButton);
            if (controlsRef) {
                controlsRef->add(PlaybackControlsSkipNextButtonPressed());
            }
        },
        RoundDirect::right, std::nullopt, this);

    // The state is read at paint time, so the binding below needs no more than an update. Without
    // the cubit the plain like icon shows.
    const auto likeIcon = [favoriteRef] {
        return new PaintedIcon(
            [favoriteRef](QPainter& p, const QRectF& box) {
                paintTinted(p, box, favoriteRef && favoriteRef->state() ? kLiked : kLike);
            },
            24);
    };
    auto* likeChild = likeIcon();
    auto* likePressed = likeIcon();
    m_favorite = new RoundRaisedButton(
        QStringLiteral("favorite_button_key"), likePressed, likeChild,
        [favoriteRef] {
            if (favoriteRef) {
                favoriteRef->toggle();
            }
        },
        RoundDirect::right, std::nullopt, this);

    const auto repeatIcon = [repeatRef] {
        return new PaintedIcon(
            [repeatRef](QPainter& p, const QRectF& box) {
                if (repeatRef && repeatRef->state() == MusicRepeatMode::single) {
                    paintAccent(p, box, kRestart);
                } else {
                    paintTinted(p, box, kRestart);
                }
            },
            24);
    };
    auto* repeatChild = repeatIcon();
    auto* repeatPressed = repeatIcon();
    // The name follows the mode and is set again by the binding below. Without the cubit it starts
    // from playlist, which gives shuffle_button_key.
    m_repeat = new RoundRaisedButton(
        QString::fromLatin1(repeatKey(repeatMode ? repeatMode->state() : MusicRepeatMode::playlist)),
        repeatPressed, repeatChild,
        [repeatRef] {
            if (repeatRef) {
                repeatRef->toggle();
            }
        },
        RoundDirect::left, std::nullopt, this);

    m_previous->setToolTip(QStringLiteral("Previous title"));
    m_next->setToolTip(QStringLiteral("Next title"));
    m_favorite->setToolTip(QStringLiteral("Like"));
    m_repeat->setToolTip(QStringLiteral("Repeat"));

    if (favorite) {
        bindState(*m_favorite, *favorite, [likeChild, likePressed](bool) {
            likeChild->update();
            likePressed->update();
        });
    }
    if (repeatMode) {
        RoundRaisedButton* repeat = m_repeat;
        bindState(*m_repeat, *repeatMode, [repeat, repeatChild, repeatPressed](MusicRepeatMode mode) {
            repeat->setObjectName(QString::fromLatin1(repeatKey(mode)));
            repeatChild->update();
            repeatPressed->update();
        });
    }
    if (const auto skin = scope.find<SkinBloc>()) {
        // Of the bar's own icons only repeat uses the accent gradient, so only its two are
        // repainted for a new skin.
        bindState(*m_repeat, *skin, [repeatChild, repeatPressed](const SkinStates&) {
            repeatChild->update();
            repeatPressed->update();
        });
    }
    // Made last so that it and its layers lie above the previous and skip buttons.
    m_play = new PlaybackControlsPlayButton(playSources, this);
    // The bar's height and its buttons' sizes follow the window's size class.
    new WindowSizeWatch(this, [this] {
        // The size hint depends on the size class, so the layout around the bar has to ask again.
        // The children are placed here as well, since the bar's own size may stay the same and
        // then no resize event comes.
        updateGeometry();
        placeChildren();
    });
}

QSize PlaybackControlsView::sizeHint() const
{
    // The small layout's bar needs no more than its box's minimum: every pixel a low window keeps
    // here goes to the wheel.
    return { 375, isSmall(this) ? SoundboardBody::kSmallBarHeight : SoundboardBody::kBarHeight };
}

// A width of 0 lets the window get as narrow as it likes; the height keeps the whole play button,
// 60 or 85, inside the bar.
QSize PlaybackControlsView::minimumSizeHint() const
{
    return { 0, static_cast<int>(m_play->buttonSide()) };
}

void PlaybackControlsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

// Placement depends on the window as well as on the bar's size, so it is done again once the bar
// is shown in its window.
void PlaybackControlsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeChildren();
}

void PlaybackControlsView::placeChildren()
{
    const bool small = isSmall(this);
    const bool tablet = isTablet(this);
    const int w = width();
    const int h = height();
    const int side = tablet ? 132 : 56;
    const int gap = 16;
    const int windowWidth = ResponsiveBuilder::windowSize(this).width();
    const int centreLimit = static_cast<int>(windowWidth * (tablet ? 0.5 : 0.75));
    // Takes what the side buttons and gaps leave, up to a share of the window. A phone bar of 375
    // in a window as wide gives min(375 - 112 - 32, 281) = 231, starting at 72; a tablet bar of
    // 1024 gives min(728, 512) = 512. A bar too narrow for its sides gives 0 rather than a
    // negative width.
    const int centreWidth = std::max(0, std::min(w - 2 * side - 2 * gap, centreLimit));
    const int centreLeft = (w - centreWidth) / 2;

    // The like and repeat half pills touch the edges; their shadows overflow their boxes.
    const auto placeSide = [h](RoundRaisedButton* button, int x, int width) {
        const int height = std::min(h, static_cast<int>(button->body()->bodyHeight()));
        button->setBoxGeometry(QRect(x, (h - height) / 2, width, height));
    };
    placeSide(m_favorite, 0, side);
    placeSide(m_repeat, w - side, side);

    const int between = small ? 20 : 32;
    // With a centre of 231 and 32 between, each half is 99 wide: previous covers 72 to 171 and
    // next starts at 204.
    const int half = std::max(0, (centreWidth - between) / 2);
    const int transportHeight = small ? 32 : std::min(h, m_previous->body()->sizeHint().height());
    // The search finds the icons of both looks, pressed and resting. The size is set on each
    // placement, so it also goes back to 40 when the window leaves the small class.
    for (auto* icon : m_previous->findChildren<PaintedIcon*>()) {
        icon->setIconSize(small ? 28 : 40);
    }
    for (auto* icon : m_next->findChildren<PaintedIcon*>()) {
        icon->setIconSize(small ? 28 : 40);
    }
    m_previous->setGeometry(centreLeft, (h - transportHeight) / 2, half, transportHeight);
    m_next->setGeometry(centreLeft + centreWidth - half, (h - transportHeight) / 2, half, transportHeight);

    const int button = static_cast<int>(m_play->buttonSide());
    // In the phone example the button of 85 starts at 72 + 73 = 145 and ends at 230, so it
    // overlaps previous and next by 26 each. Raising it makes sure that clicks there go to play.
    // Moving it also moves its layers, through its own move and resize events.
    m_play->setGeometry(centreLeft + (centreWidth - button) / 2, (h - button) / 2, button, button);
    m_play->raise();
}

} // namespace sonorell
