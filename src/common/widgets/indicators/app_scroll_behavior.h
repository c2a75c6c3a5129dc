#pragma once

class QAbstractScrollArea;
class QString;
class QWidget;

namespace sonorell {

// Lets the mouse drag a scrolling list the way a finger or a trackpad does; everything else stays
// the platform's scrolling.
struct AppScrollBehavior {
    static void apply(QAbstractScrollArea* area);
    static void apply(QWidget* scrollTarget);
    // A slim vertical bar without arrows instead of the platform's, for lists on the dark surfaces.
    static QString thinScrollBarStyle();
};

} // namespace sonorell
