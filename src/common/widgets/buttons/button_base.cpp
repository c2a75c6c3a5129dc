/*
 * Turns pointer events into holder states and an action, and draws the button from one geometry.
 * The shadow room and margin come off the widget's rectangle, the body is centred in what remains,
 * and painting, content layout and the default tap area all start from that body. A holder's
 * change leads to refresh(), which lays out and repaints. Hover dimming and the caller's fade are
 * kept as separate factors and multiplied only when drawing.
 */
#include "common/widgets/buttons/button_base.h"

#include "common/widgets/binding/state_binding.h"
#include "common/widgets/decoration/inset_box_decoration_painter.h"
#include "utils/animation/value_animation.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sonorell {

namespace {

constexpr double kHoverOpacity = 0.8;
constexpr std::chrono::milliseconds kHoverFade(100);

} // namespace

ButtonBase::ButtonBase(const QString& key, Holders holders, HoverDimming dimming, QWidget* parent)
    : QWidget(parent)
    , m_dimming(dimming)
{
    setObjectName(key);
    setAttribute(Qt::WA_Hover);
    if (holders == Holders::pressedAndHover) {
        m_button = new ButtonCubit(this);
        bindState<ButtonCubit>(*this, *m_button, [this](bool) { refresh(); });
    }
    if (holders != Holders::none) {
        m_hover = new HoverCubit(this);
        // The animated and body modes use m_dimAnimation here without a null check, so the
        // constructor has to create it for both before the pointer can enter.
        bindState<HoverCubit>(*this, *m_hover, [this](bool hovered) {
            if (m_dimming == HoverDimming::filter) {
                setContentOpacity(hovered ? kHoverOpacity : 1);
            } else if (m_dimming == HoverDimming::animated || m_dimming == HoverDimming::body) {
                // Progress 1 is fully dimmed.
                hovered ? m_dimAnimation->forward() : m_dimAnimation->reverse();
            }
            refresh();
        });
    }
    if (dimming == HoverDimming::animated) {
        m_dimAnimation = std::make_unique<ValueAnimation>(kHoverFade);
        // At half progress the content is drawn at 1 - 0.2 * 0.5 = 0.9, at full progress at 0.8.
        m_dimAnimation->onTick
            = [this] { setContentOpacity(1 - (1 - kHoverOpacity) * m_dimAnimation->value()); };
    } else if (dimming == HoverDimming::body) {
        m_dimAnimation = std::make_unique<ValueAnimation>(kHoverFade);
        // Only a repaint is asked for: the kind reads hoverProgress() while building its
        // decoration, and the content opacity stays 1.
        m_dimAnimation->onTick = [this] { update(); };
    }
}

ButtonBase::~ButtonBase()
{
    if (m_button != nullptr) {
        m_button->close();
    }
    if (m_hover != nullptr) {
        m_hover->close();
    }
}

QRectF ButtonBase::innerRect() const
{
    return QRectF(rect()).marginsRemoved(margin() + shadowRoom());
}

// Rounds each side up, so a room of 10.5 is reported as 11 and a caller working in whole pixels
// does not cut into it.
QMargins ButtonBase::shadowOverflow() const
{
    const QMarginsF room = shadowRoom();
    return { static_cast<int>(std::ceil(room.left())), static_cast<int>(std::ceil(room.top())),
        static_cast<int>(std::ceil(room.right())), static_cast<int>(std::ceil(room.bottom())) };
}

// Centres the scaled natural size in the inner rectangle. A kind that fills the width replaces
// only the width; the height still comes from the natural size.
QRectF ButtonBase::bodyRect() const
{
    const QRectF inner = innerRect();
    QSizeF size = naturalBodySize() * scale();
    if (fillsWidth()) {
        size.setWidth(std::max(0.0, inner.width()));
    }
    return QRectF(inner.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// The smaller of the two ratios keeps the aspect: a natural 100 by 40 in an inner 50 by 30 gives
// min(0.5, 0.75) = 0.5, so a body of 50 by 20. An empty natural size returns 1, which avoids
// dividing by zero, and an inner rectangle with a negative side gives 0.
double ButtonBase::scale() const
{
    const QSizeF natural = naturalBodySize();
    if (!scalesToFit() || natural.isEmpty()) {
        return 1;
    }
    const QRectF inner = innerRect();
    return std::max(0.0, std::min(inner.width() / natural.width(), inner.height() / natural.height()));
}

QSizeF ButtonBase::naturalBodySize() const
{
    const QSizeF content = m_content ? QSizeF(m_content->sizeHint()) : QSizeF(0, 0);
    const QMarginsF pad = padding();
    return { content.width() + pad.left() + pad.right(), content.height() + pad.top() + pad.bottom() };
}

QSize ButtonBase::sizeHint() const
{
    const QSizeF body = naturalBodySize();
    const QMarginsF room = margin() + shadowRoom();
    return QSizeF(body.width() + room.left() + room.right(), body.height() + room.top() + room.bottom())
        .toSize();
}

// Passing null leaves the button without content. Setting the same widget again does not hide it
// first and reuses its effect.
void ButtonBase::setContent(QWidget* content, bool fill)
{
    if (m_content && m_content != content) {
        m_content->hide();
    }
    m_content = content;
    m_fillContent = fill;
    // The old pointer belongs to the previous content. Cleared here, it stays null on the early
    // return, and applyContentEffect() then does nothing.
    m_contentEffect = nullptr;
    if (content == nullptr) {
        update();
        return;
    }
    if (content->parent() != this) {
        content->setParent(this);
    }
    // Without this the child would receive the presses over it, and the button's own handlers
    // would not see them first.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (qobject_cast<QGraphicsOpacityEffect*>(content->graphicsEffect()) == nullptr) {
        content->setGraphicsEffect(new QGraphicsOpacityEffect(content));
    }
    m_contentEffect = qobject_cast<QGraphicsOpacityEffect*>(content->graphicsEffect());
    applyContentEffect();
    // Needed after setParent(), which hides a widget even if it was visible before.
    content->show();
    updateGeometry();
    layoutContent();
}

double ButtonBase::hoverProgress() const
{
    return m_dimAnimation ? m_dimAnimation->value() : 0;
}

void ButtonBase::setContentOpacity(double opacity)
{
    m_contentOpacity = opacity;
    applyContentEffect();
    update();
}

void ButtonBase::setFade(double fade)
{
    m_fade = std::clamp(fade, 0.0, 1.0);
    applyContentEffect();
    update();
}

// Both factors meet here because the content has a single effect: a fade of 0.5 on hovered content
// at 0.8 gives 0.4. Call it after changing either one.
void ButtonBase::applyContentEffect()
{
    if (m_contentEffect == nullptr) {
        return;
    }
    const double opacity = m_fade * m_contentOpacity;
    m_contentEffect->setOpacity(opacity);
    // Off while opaque: the content then paints as any child.
    m_contentEffect->setEnabled(opacity < 1);
}

// Child widgets are not touched by the painter's scaling in paintEvent(), so the padding is scaled
// here by hand. Content that does not fill keeps its size hint, unscaled, cut down to the area on
// each axis.
void ButtonBase::layoutContent()
{
    if (!m_content) {
        return;
    }
    const QRectF area = bodyRect().marginsRemoved(padding() * scale());
    if (m_fillContent) {
        m_content->setGeometry(area.toRect());
        return;
    }
    const QSizeF hint = m_content->sizeHint();
    const QSizeF size(std::min(hint.width(), area.width()), std::min(hint.height(), area.height()));
    m_content->setGeometry(
        QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size).toRect());
}

void ButtonBase::refresh()
{
    layoutContent();
    update();
}

// Draws in unscaled body coordinates with the origin at the body's corner, so radii, shadows and
// padding shrink or grow along with the body. The content widget paints itself; only
// paintContent() draws content through this painter.
void ButtonBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyRect();
    const double factor = scale();
    painter.translate(body.topLeft());
    painter.scale(factor, factor);
    // Undoes the scale, so a body 50 wide at factor 0.5 is painted as 100 wide. The check avoids
    // dividing by zero when no space is left.
    const QSizeF natural = factor > 0 ? body.size() / factor : body.size();
    painter.setOpacity(m_fade);
    InsetBoxDecorationPainter decoration(bodyDecoration());
    decoration.paint(painter, QPointF(), natural);
    painter.setOpacity(m_fade * m_contentOpacity);
    paintContent(painter, QRectF(QPointF(), natural).marginsRemoved(padding()));
}

void ButtonBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void ButtonBase::pressStarted()
{
    if (m_button != nullptr) {
        m_button->tapDown();
    }
}

// The pressed flag is cleared before the action runs, so the action finds the button already
// released.
void ButtonBase::pressEnded()
{
    if (m_button != nullptr) {
        m_button->tapCancel();
    }
    runAction();
}

void ButtonBase::pressCancelled()
{
    // Every cancelled press clears the flag, or a pressed look would stay until the next press.
    if (m_button != nullptr) {
        m_button->tapCancel();
    }
}

// Goes straight to the action without pressStarted(), so the pressed flag does not change.
void ButtonBase::activate()
{
    if (!absorbsInput()) {
        runAction();
    }
}

void ButtonBase::runAction()
{
    if (m_action) {
        m_action();
    }
}

// An absorbed press is accepted, which keeps it from reaching the parent widget; a press with
// another button or outside the tap area is ignored and passes on to it.
void ButtonBase::mousePressEvent(QMouseEvent* event)
{
    if (absorbsInput()) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !tapRect().contains(event->position())) {
        event->ignore();
        return;
    }
    m_pressing = true;
    pressStarted();
}

void ButtonBase::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(absorbsInput() || m_pressing);
}

void ButtonBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (absorbsInput()) {
        event->accept();
        return;
    }
    if (!m_pressing || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Cleared before pressEnded(), since the action may run its own event loop, and a later
    // release must not count as part of this press.
    m_pressing = false;
    if (tapRect().contains(event->position())) {
        pressEnded();
    } else {
        pressCancelled();
    }
}

void ButtonBase::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_hover != nullptr && !absorbsInput()) {
        m_hover->setHovered(true);
    }
}

// Clears the hover without asking absorbsInput(), unlike enterEvent(): a button that starts
// absorbing under the pointer would otherwise stay hovered.
void ButtonBase::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_hover != nullptr) {
        m_hover->setHovered(false);
    }
}

} // namespace sonorell
