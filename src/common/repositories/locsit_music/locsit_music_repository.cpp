/*
 * Answers music map queries by passing them on to the data provider, without caching, filtering or
 * sorting the rows; the provider must not be null, and its exceptions reach the caller.
 */
#include "common/repositories/locsit_music/locsit_music_repository.h"

#include "common/data_providers/locsit_music_map/i_locsit_music_map_data_provider.h"

namespace sonorell {

LocSitMusicRepository::LocSitMusicRepository(std::shared_ptr<ILocSitMusicMapDataProvider> dataProvider)
    : m_dataProvider(std::move(dataProvider))
{
}

QCoro::Task<std::vector<LocSitMusicMap>> LocSitMusicRepository::getMusicPlayList(
    QString locationAliasProductionCode, QString situation)
{
    // Lives in the coroutine frame, so it stays valid until the read has finished.
    const LocSitIndex index { locationAliasProductionCode, situation };
    std::vector<LocSitMusicMap> rows = co_await m_dataProvider->read(index);
    co_return rows;
}

QCoro::Task<std::vector<LocSitMusicMap>> LocSitMusicRepository::getAllMusicMappings()
{
    std::vector<LocSitMusicMap> rows = co_await m_dataProvider->getAll();
    co_return rows;
}

QCoro::Task<void> LocSitMusicRepository::refresh()
{
    co_await m_dataProvider->refresh();
}

} // namespace sonorell
