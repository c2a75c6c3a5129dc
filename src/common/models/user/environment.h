#pragma once

#include "common/models/environment/environment_model.h"

#include <memory>

namespace sonorell {

// The run-time holder of one back-end environment's settings.
class Environment {
public:
    explicit Environment(std::shared_ptr<const EnvironmentModel> model) : m_model(std::move(model)) {}

    const EnvironmentModel& model() const { return *m_model; }

private:
    std::shared_ptr<const EnvironmentModel> m_model;
};

} // namespace sonorell
