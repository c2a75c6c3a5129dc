#pragma once

#include "core/i_startup.h"

namespace sonorell {

// Registers the singletons that the rest of the program looks up: the protected settings, the
// back-end environments, the user factory, the asset file manager and two lazily made services.
// It also sets the database key and creates the data folders of the selected environment.
class ServiceLocatorStartup : public IStartup {
public:
    QCoro::Task<void> start() override;

private:
    static QCoro::Task<void> registerSIH();
    static QCoro::Task<void> setUpOrrinEnvironment();
};

} // namespace sonorell
