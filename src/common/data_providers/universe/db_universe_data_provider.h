#pragma once

#include "common/data_providers/universe/i_universe_data_provider.h"
#include "common/models/universe/universe_mapper.h"

#include <memory>

namespace sonorell {

class Db;

class DbUniverseDataProvider : public IUniverseDataProvider {
public:
    static constexpr const char* kTypeName = "DbUniverseDataProvider";

    // Opens at once: the database must be registered in the service locator by then.
    DbUniverseDataProvider();

    // Takes the database registered in the service locator.
    void open();

    QCoro::Task<void> create(QString id, Universe universe) override;
    QCoro::Task<void> deleteUniverse(QString id) override;
    QCoro::Task<void> replaceByTag(Universe universe) override;
    QCoro::Task<std::vector<Universe>> listAll() override;
    QCoro::Task<std::optional<Universe>> getByOrrinAssetVariantId(qint64 orrinAssetVariantId) override;

private:
    void trace(const QString& text);

    std::shared_ptr<Db> m_db;
    UniverseMapper m_mapper;
};

} // namespace sonorell
