#pragma once

#include "test_hooks/test_connector_base.h"

namespace sonorell {

// The alias repository's entry in the test registry.
class AliasRepositoryTestConnector : public TestConnectorBase {
public:
    AliasRepositoryTestConnector()
        : TestConnectorBase(TestConnectorId::AliasRepositoryTestConnector)
    {
    }
};

} // namespace sonorell
