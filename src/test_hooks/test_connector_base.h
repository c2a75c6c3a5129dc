#pragma once

#include "test_hooks/test_connector_id.h"

namespace sonorell {

// A connector that a repository hands to the test registry; it carries nothing but its id.
class TestConnectorBase {
public:
    explicit TestConnectorBase(TestConnectorId id)
        : m_id(id)
    {
    }
    virtual ~TestConnectorBase() = default;

    TestConnectorId id() const { return m_id; }

private:
    TestConnectorId m_id;
};

} // namespace sonorell
