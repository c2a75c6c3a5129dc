#pragma once

#include "common/repositories/universe/i_universe_repository.h"

namespace sonorell {

class IUniverseDataProvider;

// Errors of the data provider pass to the caller.
class UniverseRepository : public IUniverseRepository {
public:
    static constexpr const char* kTypeName = "UniverseRepository";

    explicit UniverseRepository(std::shared_ptr<IUniverseDataProvider> dataProvider);

    QCoro::Task<std::shared_ptr<const UniverseList>> loadAll() override;
    std::shared_ptr<const UniverseList> universes() const override { return m_universes; }
    QCoro::Task<std::optional<Universe>> find(QString id) override;
    QCoro::Task<void> deleteUniverse(QString id) override;

private:
    // Replaces the list with a new one read from the records and publishes it.
    QCoro::Task<void> reload();

    std::shared_ptr<IUniverseDataProvider> m_dataProvider;
    std::shared_ptr<const UniverseList> m_universes = std::make_shared<const UniverseList>();
};

} // namespace sonorell
