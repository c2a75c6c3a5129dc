#pragma once

#include <QWidget>

namespace sonorell {

// The tutorial documents: the full manual and the short one shown while a demo installs.
enum class TutorialType { manual, demo };

// Makes the paged tutorial viewer for screens that show it inside their own layout (the
// content-update overlay); the application provides it in the AppScope.
class ITutorialViewerFactory {
public:
    static constexpr const char* kTypeName = "ITutorialViewerFactory";

    virtual ~ITutorialViewerFactory() = default;

    // A viewer of that tutorial, `height` logical pixels high, ending on its completion message
    // instead of closing.
    virtual QWidget* create(TutorialType type, int height, QWidget* parent) = 0;
};

} // namespace sonorell
