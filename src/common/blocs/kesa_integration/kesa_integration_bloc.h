#pragma once

#include "common/blocs/kesa_integration/kesa_integration_event.h"
#include "common/blocs/kesa_integration/kesa_integration_state.h"
#include "common/services/kesa_integration/i_kesa_integration_service.h"
#include "utils/bloc/bloc.h"

#include <memory>
#include <variant>

namespace sonorell {

// The application-wide holder over the engine integration; screens take the engine down
// through it.
class KesaIntegrationBloc : public Bloc<std::variant<KesaIntegrationUnload>, KesaIntegrationStates> {
public:
    static constexpr const char* kTypeName = "KesaIntegrationBloc";

    explicit KesaIntegrationBloc(std::shared_ptr<IKesaIntegrationService> service, QObject* parent = nullptr);

private:
    QCoro::Task<void> onUnload(const KesaIntegrationUnload& event, Emit& emit);

    std::shared_ptr<IKesaIntegrationService> m_service;
};

} // namespace sonorell
