/*
 * Builds a viewer whose last check mark brings up the completion message, with `height` capping
 * its pictures.
 */
#include "features/drawer/view/tutorial/tutorial_viewer_factory.h"

#include "features/drawer/view/tutorial/tutorial_widget_v2.h"

namespace sonorell {

QWidget* TutorialViewerFactory::create(TutorialType type, int height, QWidget* parent)
{
    return new TutorialWidgetV2(type, {}, height, true, parent);
}

} // namespace sonorell
