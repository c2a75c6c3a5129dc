#pragma once

#include "common/services/environment/i_environment_read_service.h"

#include <memory>

namespace sonorell {

class IEnvironmentRepository;
class ISelectedEnvironmentKeyDataProvider;

class EnvironmentReadService : public IEnvironmentReadService {
public:
    static constexpr const char* kTypeName = "EnvironmentReadService";

    EnvironmentReadService(std::shared_ptr<ISelectedEnvironmentKeyDataProvider> selectedKey,
        std::shared_ptr<IEnvironmentRepository> repository);

    // Asks for the selected key on every call: a new selection counts from the next request.
    Environment getSelectedEnvironment() const override;

private:
    std::shared_ptr<ISelectedEnvironmentKeyDataProvider> m_selectedKey;
    std::shared_ptr<IEnvironmentRepository> m_repository;
};

} // namespace sonorell
