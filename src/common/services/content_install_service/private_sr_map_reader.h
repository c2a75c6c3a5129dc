#pragma once

#include "common/models/alias/alias.h"
#include "common/models/locsit_music_map/locsit_music_map_factory.h"

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IAliasRepository;
class IAliasService;
class IAssetFileManager;

// Reads the rows of the installed private maps back from the CSV files stored with them, so that
// a rebuild of the music-map table keeps them.
class PrivateSRMapReader {
public:
    static constexpr const char* kTypeName = "PrivateSRMapReader";

    PrivateSRMapReader(std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<IAssetFileManager> assetFileManager, std::shared_ptr<IAliasService> aliasService);

    // The rows of every linked private map whose production code is not excluded, one map per
    // production code in the order the aliases come. A map that cannot be read is reported and
    // contributes nothing.
    QCoro::Task<QList<LocSitMusicMap>> readAllPrivateEntries(QSet<QString> excludeProductionCodes = {});
    QCoro::Task<std::optional<QString>> resolveAliasProductionCode(std::int64_t aliasId);

private:
    // The aliases of one private map: the first one's variant is the map.
    QCoro::Task<QList<LocSitMusicMap>> readSRMap(std::vector<Alias> group);
    static std::int64_t highestPriorityOf(const std::vector<Alias>& group);

    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<IAssetFileManager> m_assetFileManager;
    std::shared_ptr<IAliasService> m_aliasService;
    LocSitMusicMapFactory m_factory;
};

} // namespace sonorell
