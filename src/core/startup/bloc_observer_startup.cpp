#include "core/startup/bloc_observer_startup.h"

#include "utils/bloc/bloc_base.h"
#include "utils/bloc_observer/sonorell_bloc_observer.h"
#include "utils/logger/logger.h"

#include <memory>

namespace sonorell {

QCoro::Task<void> BlocObserverStartup::start()
{
    Logger().info(LogModule::startup, QStringLiteral("BlocObserverBooster begin"));
    // The update flow's evaluation events and the install states come in bursts that would
    // drown the log.
    BlocBase::setObserver(std::make_shared<SonorellBlocObserver>(
        QStringList { QStringLiteral("EvaluateFlowEvent"), QStringLiteral("InstallState") }));
    Logger().info(LogModule::startup, QStringLiteral("BlocObserverBooster end"));
    co_return;
}

} // namespace sonorell
