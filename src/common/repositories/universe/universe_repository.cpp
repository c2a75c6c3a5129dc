/*
 * Keeps the universe list as last read from the data provider. Loading and deleting both end in
 * reload, which swaps in a fresh list and publishes it, while find searches the kept list without
 * reading records, so it finds nothing before the first load.
 */
#include "common/repositories/universe/universe_repository.h"

#include "common/data_providers/universe/i_universe_data_provider.h"
#include "utils/logger/logger.h"

namespace sonorell {

UniverseRepository::UniverseRepository(std::shared_ptr<IUniverseDataProvider> dataProvider)
    : m_dataProvider(std::move(dataProvider))
{
}

QCoro::Task<void> UniverseRepository::reload()
{
    // If this read throws, the old list stays and nothing is published.
    UniverseList universes = co_await m_dataProvider->listAll();
    // A new object and not a refill, so lists handed out earlier keep their content.
    m_universes = std::make_shared<const UniverseList>(std::move(universes));
    notifyListeners(m_universes);
}

QCoro::Task<std::shared_ptr<const UniverseList>> UniverseRepository::loadAll()
{
    Logger().trace(LogModule::universe, QStringLiteral("load all"));
    co_await reload();
    Logger().trace(LogModule::universe, QStringLiteral("loaded:") + QString::number(m_universes->size()));
    // A copy: QCoro moves from a member named in co_return.
    co_return std::shared_ptr<const UniverseList>(m_universes);
}

QCoro::Task<std::optional<Universe>> UniverseRepository::find(QString id)
{
    // The braces are part of the text: the id itself is not logged.
    Logger().trace(LogModule::universe, QStringLiteral("find by id:{id}"));
    for (const Universe& universe : *m_universes) {
        if (universe.id() && universe.id()->uuid() == id) {
            co_return universe;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> UniverseRepository::deleteUniverse(QString id)
{
    Logger().trace(LogModule::universe, QStringLiteral("delete universe with id:{id}"));
    // When the delete throws, the reload is skipped.
    co_await m_dataProvider->deleteUniverse(id);
    co_await reload();
}

} // namespace sonorell
