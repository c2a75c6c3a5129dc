#include "common/widgets/indicators/app_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScroller>

namespace sonorell {

void AppScrollBehavior::apply(QAbstractScrollArea* area)
{
    apply(area->viewport());
}

void AppScrollBehavior::apply(QWidget* scrollTarget)
{
    // A target holds one scroll gesture; the mouse one also serves touches the platform turns
    // into mouse input.
    QScroller::grabGesture(scrollTarget, QScroller::LeftMouseButtonGesture);
}

} // namespace sonorell
