/*
 * Holds the music entries selected so far beside the pages loaded for them, with the engine work
 * delegated to a PageLoader. unloadPages empties the pages and resetErrors the errors, but no
 * method removes an entry. The entry list is not published to listeners; callers read it through
 * musics().
 */
#pragma once

#include "common/repositories/asset_metadata/i_music_asset_metadata_repository.h"
#include "common/repositories/asset_metadata/page_loader.h"

#include <memory>

namespace sonorell {

class IAliasDataProvider;

// Music entries only accumulate: each selection adds one, and the page is loaded on demand.
class MusicAssetMetadataRepository : public IMusicAssetMetadataRepository {
public:
    static constexpr const char* kTypeName = "MusicAssetMetadataRepository";
    static constexpr const char* kStackName = "Music";

    explicit MusicAssetMetadataRepository(std::shared_ptr<IAliasDataProvider> aliasDataProvider);

    QCoro::Task<std::shared_ptr<Music>> loadMusic(QString aliasProductionCode) override;
    QCoro::Task<QList<std::shared_ptr<KesaPage>>> loadPages(QList<KesaPageLocation> locations) override;
    QCoro::Task<bool> unloadPages() override;
    // A copy, so it does not follow later loads or unloads.
    QList<std::shared_ptr<KesaPage>> loadedPages() const override { return m_engine.loadedPages(); }
    // Refers to the live list: a later loadMusic appends to it, so do not keep iterators across
    // that call.
    const MusicList& musics() const override { return m_musics; }
    QList<std::shared_ptr<KesaPagePlayback>> allMusicPlaybacks() const override;
    const std::vector<AssetInvalidException>& assetErrors() const override { return m_assetErrors; }
    void resetErrors() override { m_assetErrors.clear(); }

private:
    std::shared_ptr<IAliasDataProvider> m_aliasDataProvider;
    MusicList m_musics;
    PageLoader m_engine;
    std::vector<AssetInvalidException> m_assetErrors;
};

} // namespace sonorell
