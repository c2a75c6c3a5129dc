/*
 * Keeps one immutable settings model per back-end key and builds an Environment from it on
 * request.
 */
#include "common/services/environment/environment_repository.h"

#include "common/exception_handling/base_exception.h"

namespace sonorell {

void EnvironmentRepository::storeEnvironment(EnvironmentKey key, EnvironmentModel model)
{
    // Storing a key again swaps the pointer; the former model object itself is not modified.
    m_environments.insert_or_assign(key, std::make_shared<const EnvironmentModel>(std::move(model)));
}

Environment EnvironmentRepository::getEnvironment(EnvironmentKey key) const
{
    const auto found = m_environments.find(key);
    if (found == m_environments.end()) {
        // Reached when settings are requested before they were stored.
        throw SRException(
            QStringLiteral("EnvironmentRepository: no environment stored for ") + toString(key));
    }
    return Environment(found->second);
}

} // namespace sonorell
