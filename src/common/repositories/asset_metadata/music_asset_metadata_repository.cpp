/*
 * Reads the alias of a selected music, keeps the resulting entry and loads pages into the "Music"
 * stack when asked. loadMusic adds to the entry list and allMusicPlaybacks walks it, while a
 * PageLoader holds the pages. Unloading pages therefore leaves the entries in place.
 */
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/exception_handling/base_exception.h"
#include "utils/logger/logger.h"

namespace sonorell {

MusicAssetMetadataRepository::MusicAssetMetadataRepository(
    std::shared_ptr<IAliasDataProvider> aliasDataProvider)
    : m_aliasDataProvider(std::move(aliasDataProvider))
    , m_engine(QString::fromUtf8(kStackName))
{
}

QCoro::Task<std::shared_ptr<Music>> MusicAssetMetadataRepository::loadMusic(QString aliasProductionCode)
{
    std::optional<Alias> alias;
    std::exception_ptr failure;
    try {
        alias = co_await m_aliasDataProvider->read(aliasProductionCode);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The original exception survives only as text: the caller gets an AssetInvalidException
        // whatever the read threw.
        AssetInvalidException error(aliasProductionCode, errorText(failure));
        m_assetErrors.push_back(error);
        throw error;
    }
    if (!alias) {
        Logger()
            .at(this)
            .when(QStringLiteral("loadMusic"))
            .level(Level::warning)
            .log(QStringLiteral("Cannot find Alias [") + aliasProductionCode + QLatin1Char(']'));
        // A missing alias is not recorded as an asset error and adds no entry; the caller must
        // check for null.
        co_return std::shared_ptr<Music>();
    }
    auto music = std::make_shared<Music>(MusicAlias::fromAlias(*alias));
    // Duplicates are not filtered: loading the same code twice gives two separate entries.
    m_musics.append(music);
    co_return music;
}

QCoro::Task<QList<std::shared_ptr<KesaPage>>> MusicAssetMetadataRepository::loadPages(
    QList<KesaPageLocation> locations)
{
    QList<std::shared_ptr<KesaPage>> pages = co_await m_engine.loadPages(std::move(locations));
    co_return pages;
}

QCoro::Task<bool> MusicAssetMetadataRepository::unloadPages()
{
    // The held pages are forgotten even when the result is false.
    const bool result = co_await m_engine.unloadPages();
    co_return result;
}

QList<std::shared_ptr<KesaPagePlayback>> MusicAssetMetadataRepository::allMusicPlaybacks() const
{
    QList<std::shared_ptr<KesaPagePlayback>> playbacks;
    for (const std::shared_ptr<Music>& music : m_musics) {
        // Entries without playback are skipped, so positions here need not match those in
        // musics().
        if (music->playback()) {
            playbacks.append(music->playback());
        }
    }
    return playbacks;
}

} // namespace sonorell
