#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Makes sure the UI toolkit is up: the window and every widget need the GUI application object.
class UiBindingStartup : public IStartup {
public:
    QCoro::Task<void> start() override;
};

} // namespace sonorell
