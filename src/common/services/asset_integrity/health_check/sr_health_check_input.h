/*
 * Carries the check type of a run and is the base for inputs with more data.
 */
#pragma once

#include "common/services/asset_integrity/health_check/sri_health_check_type.h"

#include <QString>

namespace sonorell {

// Which checks a run is for.
class SRHealthCheckInput {
public:
    explicit SRHealthCheckInput(SRIHealthCheckType checkType)
        : m_checkType(checkType)
    {
    }
    // Being polymorphic also lets the manager recognise an install input by dynamic_cast.
    virtual ~SRHealthCheckInput() = default;

    SRIHealthCheckType checkType() const { return m_checkType; }
    // "checkType: SRIHealthCheckType.x"
    virtual QString getInfo() const;
    // Calls the virtual getInfo(), so a derived input that overrides only that one prints its own
    // text here too.
    virtual QString toString() const { return getInfo(); }

private:
    SRIHealthCheckType m_checkType;
};

} // namespace sonorell
