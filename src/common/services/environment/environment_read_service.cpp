/*
 * Answers which back end is in use by joining two sources: the provider names the selected key and
 * the repository supplies its settings. A key without stored settings makes the repository's
 * exception pass through to the caller.
 */
#include "common/services/environment/environment_read_service.h"

#include "common/services/environment/i_environment_repository.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"

namespace sonorell {

EnvironmentReadService::EnvironmentReadService(
    std::shared_ptr<ISelectedEnvironmentKeyDataProvider> selectedKey,
    std::shared_ptr<IEnvironmentRepository> repository)
    : m_selectedKey(std::move(selectedKey))
    , m_repository(std::move(repository))
{
}

Environment EnvironmentReadService::getSelectedEnvironment() const
{
    return m_repository->getEnvironment(m_selectedKey->getSelectedEnvironmentKey());
}

} // namespace sonorell
