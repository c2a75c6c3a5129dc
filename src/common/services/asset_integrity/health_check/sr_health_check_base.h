#pragma once

#include "common/services/asset_integrity/health_check/health_check_entity_type.h"
#include "common/services/asset_integrity/health_check/health_check_instance_type.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type.h"

#include <QList>
#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRHealthCheckInput;
class SRIHealthCheckDataProvider;
class SRIHealthCheckResult;

// The base of every check. Checks are shared, so that their results can name them.
class SRHealthCheckBase : public std::enable_shared_from_this<SRHealthCheckBase> {
public:
    virtual ~SRHealthCheckBase() = default;
    SRHealthCheckBase(const SRHealthCheckBase&) = delete;
    SRHealthCheckBase& operator=(const SRHealthCheckBase&) = delete;

    // Problems go into the result; an error thrown here fails the check and the run goes on.
    virtual QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> check(
        std::shared_ptr<const SRHealthCheckInput> input)
        = 0;

    SRIHealthCheckType checkType() const { return m_checkType; }
    const QString& description() const { return m_description; }
    const QList<HealthCheckEntityType>& supportedEntities() const { return m_supportedEntities; }
    const std::shared_ptr<SRIHealthCheckDataProvider>& dataProvider() const { return m_dataProvider; }
    HealthCheckInstanceType instanceType() const { return m_instanceType; }

    // "   - Check-instance-type: x\n   - Check-type: y\n   - Description: d\n   - SupportedEntities: [...]"
    QString toString() const;

protected:
    // The type must not be `unknown`, the entities and the description not empty: contracts only.
    SRHealthCheckBase(SRIHealthCheckType checkType, QString description,
        QList<HealthCheckEntityType> supportedEntities,
        std::shared_ptr<SRIHealthCheckDataProvider> dataProvider, HealthCheckInstanceType instanceType);

private:
    SRIHealthCheckType m_checkType;
    QString m_description;
    QList<HealthCheckEntityType> m_supportedEntities;
    std::shared_ptr<SRIHealthCheckDataProvider> m_dataProvider;
    HealthCheckInstanceType m_instanceType;
};

} // namespace sonorell
