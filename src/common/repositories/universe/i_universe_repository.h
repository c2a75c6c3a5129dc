#pragma once

#include "common/models/universe/universe.h"
#include "common/repositories/reactive.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

using UniverseList = std::vector<Universe>;

// The stored universes for the library's state holders; the stream carries the list after each
// load or delete.
class IUniverseRepository : public Reactive<UniverseList> {
public:
    static constexpr const char* kTypeName = "IUniverseRepository";

    // Every stored universe in stored order; replaces the list and publishes it.
    virtual QCoro::Task<std::shared_ptr<const UniverseList>> loadAll() = 0;
    // The list of the last load or delete; empty before the first.
    virtual std::shared_ptr<const UniverseList> universes() const = 0;
    // From the list, by the id's text.
    virtual QCoro::Task<std::optional<Universe>> find(QString id) = 0;
    // Nothing happens to the records when none has the id; the list is read again and published.
    virtual QCoro::Task<void> deleteUniverse(QString id) = 0;
};

} // namespace sonorell
