#pragma once

#include "core/i_startup.h"
#include "utils/time/clock.h"

#include <memory>

namespace sonorell {

class ISecureKeyValueStore;

// Registers the singletons that the rest of the program looks up: the protected settings, the
// back-end environments, the user factory, the asset file manager and two lazily made services.
// It also sets the database key and creates the data folders of the selected environment.
class ServiceLocatorStartup : public IStartup {
public:
    QCoro::Task<void> start() override;

    // The back-end environments: the selected one from the preferences, the records from the
    // protected settings (registered before).
    static QCoro::Task<void> registerEnvironments();
    // The user factory keeping credentials in this store, the data folders of the selected
    // environment with the asset file manager, and the two services made at their first lookup.
    static QCoro::Task<void> registerUserAndFiles(std::shared_ptr<ISecureKeyValueStore> secureStore,
        std::shared_ptr<const IClock> clock = systemClock());

private:
    static QCoro::Task<void> registerSIH();
    static QCoro::Task<void> setUpOrrinEnvironment();
};

} // namespace sonorell
