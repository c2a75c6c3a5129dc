/*
 * Keeps the connectors in one static instance built on first use; the map shares ownership of each
 * until it is replaced or cleared.
 */
#include "test_hooks/sr_test_manager.h"

namespace sonorell {

SRTestManager& SRTestManager::instance()
{
    static SRTestManager manager;
    return manager;
}

void SRTestManager::registerConnector(TestConnectorId id, std::shared_ptr<TestConnectorBase> connector)
{
    m_connectors[id] = std::move(connector);
}

void SRTestManager::resetForTesting()
{
    instance().m_connectors.clear();
}

} // namespace sonorell
