#pragma once

#include "common/entities/music.h"
#include "common/repositories/asset_metadata/i_asset_excetion_repository.h"
#include "common/repositories/asset_metadata/i_kesa_pages_repository.h"

#include <QList>

#include <memory>

namespace sonorell {

class KesaPagePlayback;

using MusicList = QList<std::shared_ptr<Music>>;

// The music entries selected so far and their pages in the "Music" stack.
class IMusicAssetMetadataRepository : public IKesaPagesRepository, public IAssetExcetionRepository {
public:
    // A new entry for the alias on every call; null without alias. A read failure is recorded
    // and fails the call as an AssetInvalidException.
    virtual QCoro::Task<std::shared_ptr<Music>> loadMusic(QString aliasProductionCode) = 0;
    virtual const MusicList& musics() const = 0;
    // The current playback of each entry that has one, in entry order.
    virtual QList<std::shared_ptr<KesaPagePlayback>> allMusicPlaybacks() const = 0;
};

} // namespace sonorell
