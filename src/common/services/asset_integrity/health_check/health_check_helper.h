#pragma once

#include "common/models/alias/alias.h"

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class SRIHealthCheckDataProvider;

// The alias reads that several database checks share.
class HealthCheckHelper {
public:
    explicit HealthCheckHelper(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
        : m_dataProvider(std::move(dataProvider))
    {
    }

    // The active aliases linked to a variant. Read from the repository once per manager run and
    // served from a process-wide cache after that; each call gets its own copy.
    QCoro::Task<std::vector<Alias>> getAllAliases();
    // The active aliases without variant, read anew on every call.
    std::vector<Alias> getUnlinkedAliases();

    // The manager empties the cache before a run's first check and after its last.
    static void clearCache();

private:
    std::shared_ptr<SRIHealthCheckDataProvider> m_dataProvider;
};

} // namespace sonorell
