#pragma once

#include "test_hooks/test_connector_base.h"
#include "test_hooks/test_connector_id.h"

#include <map>
#include <memory>

namespace sonorell {

// The process-wide registry in which repositories announce their test connectors. Nothing in the
// program reads it, and test mode is never switched on. Used on the UI thread only.
class SRTestManager {
public:
    static constexpr const char* kTypeName = "SRTestManager";

    static SRTestManager& instance();

    const std::map<TestConnectorId, std::shared_ptr<TestConnectorBase>>& connectors() const
    {
        return m_connectors;
    }
    bool testModeActive() const { return m_testModeActive; }

    // A later registration under the same id replaces the earlier one.
    void registerConnector(TestConnectorId id, std::shared_ptr<TestConnectorBase> connector);

    // Forgets every connector; tests only.
    static void resetForTesting();

private:
    SRTestManager() = default;

    std::map<TestConnectorId, std::shared_ptr<TestConnectorBase>> m_connectors;
    bool m_testModeActive = false;
};

} // namespace sonorell
