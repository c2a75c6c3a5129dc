/*
 * Adds drag scrolling through QScroller and builds the style sheets for slim scroll bars. The
 * functions keep no state; the caller sets the returned style on its own area.
 */
#include "common/widgets/indicators/app_scroll_behavior.h"

#include "common/constants/main_colors.h"

#include <QAbstractScrollArea>
#include <QScroller>

namespace sonorell {

void AppScrollBehavior::apply(QAbstractScrollArea* area)
{
    // The viewport, not the area around it, receives the mouse events over the content.
    apply(area->viewport());
}

void AppScrollBehavior::apply(QWidget* scrollTarget)
{
    // A target holds one scroll gesture; the mouse one also serves touches the platform turns
    // into mouse input.
    QScroller::grabGesture(scrollTarget, QScroller::LeftMouseButtonGesture);
}

QString AppScrollBehavior::thinScrollBarStyle()
{
    // HexArgb writes the colour with its alpha, so a translucent handle stays translucent.
    return QStringLiteral(
        " QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
        " QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }"
        " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(MainColors::middle2.name(QColor::HexArgb));
}

QString AppScrollBehavior::seeThroughStyle()
{
    // The child selectors reach the viewport and the content widget only; widgets deeper inside
    // keep their own backgrounds.
    return QStringLiteral("QScrollArea { background: transparent; }"
                          " QScrollArea > QWidget > QWidget { background: transparent; }")
        + thinScrollBarStyle();
}

} // namespace sonorell
