/*
 * Declares the in-memory environment store, a map that storeEnvironment fills and getEnvironment
 * reads.
 */
#pragma once

#include "common/services/environment/i_environment_repository.h"

#include <map>
#include <memory>

namespace sonorell {

class EnvironmentRepository : public IEnvironmentRepository {
public:
    static constexpr const char* kTypeName = "EnvironmentRepository";

    void storeEnvironment(EnvironmentKey key, EnvironmentModel model) override;
    Environment getEnvironment(EnvironmentKey key) const override;

private:
    // The models are const, so changing settings means storing a new model.
    std::map<EnvironmentKey, std::shared_ptr<const EnvironmentModel>> m_environments;
};

} // namespace sonorell
