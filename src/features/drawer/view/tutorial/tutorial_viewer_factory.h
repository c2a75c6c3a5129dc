#pragma once

#include "features/drawer/view/tutorial/i_tutorial_viewer_factory.h"

namespace sonorell {

// Makes the paged tutorial viewer for the content update's overlay: it ends on the completion
// message and has no finishing action.
class TutorialViewerFactory final : public ITutorialViewerFactory {
public:
    static constexpr const char* kTypeName = "TutorialViewerFactory";

    QWidget* create(TutorialType type, int height, QWidget* parent) override;
};

} // namespace sonorell
