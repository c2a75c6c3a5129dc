/*
 * Stores the name, the problem ids and the data provider that a derived remedy passes to the
 * constructor, and hands them out by const reference. Nothing here changes them after
 * construction.
 */
#pragma once

#include "common/services/asset_integrity/doctor/remedies/sri_remedy.h"

namespace sonorell {

// Holds what every remedy is made of; the cure is the remedy's own.
class SRRemedyBase : public SRIRemedy {
public:
    const QString& name() const override { return m_name; }
    const QList<SRHealthProblemId>& healthProblemIds() const override { return m_healthProblemIds; }
    const std::shared_ptr<SRIHealthCheckDataProvider>& dataProvider() const override
    {
        return m_dataProvider;
    }

protected:
    // Protected, so that only derived remedies can call it. The arguments are taken by value and
    // moved into the members.
    SRRemedyBase(QString name, QList<SRHealthProblemId> healthProblemIds,
        std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
        : m_name(std::move(name))
        , m_healthProblemIds(std::move(healthProblemIds))
        , m_dataProvider(std::move(dataProvider))
    {
    }

private:
    QString m_name;
    QList<SRHealthProblemId> m_healthProblemIds;
    std::shared_ptr<SRIHealthCheckDataProvider> m_dataProvider;
};

} // namespace sonorell
