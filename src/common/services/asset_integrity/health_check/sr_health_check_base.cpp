/*
 * Stores what describes a check and reports a contract when that description is incomplete. The
 * manager later selects by these values: the check type first and, for an install input, the
 * supported entities as well.
 */
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"

#include "common/utils/text_forms.h"
#include "utils/contracts.h"

namespace sonorell {

SRHealthCheckBase::SRHealthCheckBase(SRIHealthCheckType checkType, QString description,
    QList<HealthCheckEntityType> supportedEntities, std::shared_ptr<SRIHealthCheckDataProvider> dataProvider,
    HealthCheckInstanceType instanceType)
    : m_checkType(checkType)
    , m_description(std::move(description))
    , m_supportedEntities(std::move(supportedEntities))
    , m_dataProvider(std::move(dataProvider))
    , m_instanceType(instanceType)
{
    // The contracts test the members, not the parameters, because the description and the entity
    // list have been moved from by now.
    Contracts::require(m_checkType != SRIHealthCheckType::unknown,
        QStringLiteral("Health check type must not be unknown: ") + asString(m_instanceType));
    Contracts::require(!m_supportedEntities.isEmpty(),
        QStringLiteral("Health check without supported entities: ") + asString(m_instanceType));
    Contracts::require(!m_description.isEmpty(),
        QStringLiteral("Health check without description: ") + asString(m_instanceType));
}

// Also serves as the detail in the manager's error when it refuses to register a check, so it has
// to work for a check of type unknown too.
QString SRHealthCheckBase::toString() const
{
    return QStringLiteral("   - Check-instance-type: ") + asString(m_instanceType)
        + QStringLiteral("\n   - Check-type: ") + asString(m_checkType)
        + QStringLiteral("\n   - Description: ") + m_description
        + QStringLiteral("\n   - SupportedEntities: ")
        + formatList(m_supportedEntities, [](HealthCheckEntityType entity) { return printedForm(entity); });
}

} // namespace sonorell
