/*
 * Draws a half pill whose look and reaction to the pointer are both decided by its owner. The
 * press hooks pass straight to the owner's handlers and leave m_pressed alone; the owner answers
 * through setPressed, which swaps the content and refreshes. The height is either fixed at
 * construction or looked up from the window's size class.
 */
#include "common/widgets/buttons/round_pressed_button.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/button_shadows.h"
#include "common/widgets/responsive_builder.h"
#include "common/widgets/window_size_watch.h"

namespace sonorell {

namespace {

// Handlers may be left empty; calling an empty std::function would throw std::bad_function_call.
void call(const std::function<void()>& handler)
{
    if (handler) {
        handler();
    }
}

} // namespace

RoundPressedButton::RoundPressedButton(const QString& key, QWidget* child, bool isPressed, Handlers handlers,
    RoundDirect roundDirect, std::optional<double> height, QWidget* parent)
    : ButtonBase(key, Holders::hover, HoverDimming::filter, parent)
    , m_pressed(isPressed)
    , m_handlers(std::move(handlers))
    , m_roundDirect(roundDirect)
    , m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContent(child);
    if (!m_height) {
        // Without a height of its own the pill is as high as the window's size class asks.
        new WindowSizeWatch(this, [this] {
            // The size hint may have changed between 40 and 56, so the layout has to ask again
            // before the body is refreshed.
            updateGeometry();
            refresh();
        });
    }
}

void RoundPressedButton::setPressed(bool isPressed, QWidget* child)
{
    // Stored before the refresh, because bodyDecoration() picks the raised or sunken shadow from
    // it.
    m_pressed = isPressed;
    setContent(child);
    refresh();
}

double RoundPressedButton::bodyHeight() const
{
    if (m_height) {
        return *m_height;
    }
    // Looked up on each call instead of being stored, so the result can't go stale when the window
    // changes size.
    return Responsive::isTablet(ResponsiveBuilder::windowSize(this)) ? 56 : 40;
}

QSizeF RoundPressedButton::naturalBodySize() const
{
    return { ButtonBase::naturalBodySize().width(), bodyHeight() };
}

BoxDecoration RoundPressedButton::bodyDecoration() const
{
    BoxDecoration decoration;
    decoration.color = appSwitches().useOldColorPalette ? MainColors::middle2 : MainColors::dark;
    // The arguments run top left, top right, bottom left, bottom right, so 100, 0, 100, 0 rounds
    // both left corners.
    decoration.borderRadius = m_roundDirect == RoundDirect::left ? BorderRadius::only(100, 0, 100, 0)
                                                                 : BorderRadius::only(0, 100, 0, 100);
    decoration.boxShadow
        = m_pressed ? ButtonShadows::roundPressedPressed() : ButtonShadows::roundPressedUnpressed();
    return decoration;
}

void RoundPressedButton::pressStarted()
{
    call(m_handlers.onTapDown);
}

void RoundPressedButton::pressEnded()
{
    call(m_handlers.onTapUp);
}

void RoundPressedButton::pressCancelled()
{
    call(m_handlers.onTapCancel);
}

} // namespace sonorell
