#pragma once

#include "core/i_startup.h"

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Runs the start-up components strictly one after another, each awaited to its end before the
// next starts. Errors are not caught here: the first failing component ends the sequence.
class ComponentStartup {
public:
    explicit ComponentStartup(std::vector<std::unique_ptr<IStartup>> components);

    QCoro::Task<void> startup();

private:
    std::vector<std::unique_ptr<IStartup>> m_components;
};

} // namespace sonorell
