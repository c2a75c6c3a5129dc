/*
 * Starts the components it owns in vector order; the object must outlive the startup() task, which
 * reads m_components after each await.
 */
#include "core/component_startup.h"

namespace sonorell {

ComponentStartup::ComponentStartup(std::vector<std::unique_ptr<IStartup>> components)
    : m_components(std::move(components))
{
}

QCoro::Task<void> ComponentStartup::startup()
{
    for (const std::unique_ptr<IStartup>& component : m_components) {
        co_await component->start();
    }
}

} // namespace sonorell
