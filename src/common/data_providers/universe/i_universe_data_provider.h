#pragma once

#include "common/models/universe/universe.h"

#include <QString>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The stored universes, keyed by the universe's own id.
class IUniverseDataProvider {
public:
    static constexpr const char* kTypeName = "IUniverseDataProvider";

    virtual ~IUniverseDataProvider() = default;

    // Adds the universe or replaces the stored one with its id; `id` only names it in the log.
    virtual QCoro::Task<void> create(QString id, Universe universe) = 0;
    // Nothing happens when no record has the id.
    virtual QCoro::Task<void> deleteUniverse(QString id) = 0;
    // Stores the universe in place of every stored universe whose universe tag equals its own
    // (its own earlier record included), logging "Deleting universe <universe> with tag <tag>"
    // for each one deleted. Without a tag, or with an empty one, it is only stored. One write
    // transaction: on an error the stored universes stay as they were.
    virtual QCoro::Task<void> replaceByTag(Universe universe) = 0;
    // In stored order.
    virtual QCoro::Task<std::vector<Universe>> listAll() = 0;
    // The first in stored order with the back-end variant id.
    virtual QCoro::Task<std::optional<Universe>> getByOrrinAssetVariantId(qint64 orrinAssetVariantId) = 0;
};

} // namespace sonorell
