#include "common/blocs/kesa_integration/kesa_integration_bloc.h"

namespace sonorell {

KesaIntegrationBloc::KesaIntegrationBloc(std::shared_ptr<IKesaIntegrationService> service, QObject* parent)
    : Bloc(kTypeName, KesaIntegrationInitialState(), parent), m_service(std::move(service))
{
    on<KesaIntegrationUnload>(&KesaIntegrationBloc::onUnload);
}

QCoro::Task<void> KesaIntegrationBloc::onUnload(const KesaIntegrationUnload& /*event*/, Emit& emit)
{
    Logger().logFunctionEntered(Level::debug);
    // A failed unload reaches the central handler and the state stays as it was.
    m_service->unload();
    emit(KesaIntegrationUnloadedState());
    Logger().logFunctionLeaving(Level::debug);
    co_return;
}

} // namespace sonorell
