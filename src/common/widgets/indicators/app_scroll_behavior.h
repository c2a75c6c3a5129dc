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
    // The style of a scroll area (set on it) whose list lets the surface below show through: the
    // area and its content widget transparent, with the slim bar.
    static QString seeThroughStyle();
};

} // namespace sonorell
