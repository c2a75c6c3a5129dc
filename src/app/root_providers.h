#pragma once

#include "utils/instance_cache/app_scope.h"

#include <memory>

namespace sonorell {

class RootMultiBlocProvider;

// The application-wide objects the screens look up by type: the repositories, the scene list's
// settings and the state holders, nested in that order below the scope handed in. Building it
// makes the objects the start needs; the program builds it before its first frame.
//
// The scope above offers the clock and timer scheduler (IClock, ITimeoutScheduler) and the
// protected flag store (PersistentStorage); below it the tree offers the start-up's singletons
// from the service locator (ISRSIH, SRIAppPathProvider, Db, SRIContentUpdateInfo,
// DeletedAssetsCache); the widget layer adds its own objects in a child scope.
class RootProviders {
public:
    explicit RootProviders(std::shared_ptr<const AppScope> above);

    // What the program puts above the tree: the system's clock and timers and the process-wide
    // flag store.
    static std::shared_ptr<AppScope> programScope();
    // Registers in the service locator the platform services that the static utilities use from
    // anywhere, the start-up included (Util::killApp, Util::hasInternetConnection): the process
    // exit and the connectivity test. The program calls it before its start-up; a test registers
    // its own doubles instead.
    static void registerProcessServices();
    ~RootProviders();
    RootProviders(const RootProviders&) = delete;
    RootProviders& operator=(const RootProviders&) = delete;

    // Null once disposed.
    const std::shared_ptr<const AppScope>& scope() const { return m_scope; }

    // Closes the state holders once each, innermost first, and lets go of the tree: the scene
    // list's settings go with it, the repositories and services stay as they are.
    void dispose();

private:
    std::unique_ptr<RootMultiBlocProvider> m_blocs;
    std::shared_ptr<const AppScope> m_scope;
};

} // namespace sonorell
