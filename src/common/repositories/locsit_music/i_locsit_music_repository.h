#pragma once

#include "common/models/locsit_music_map/locsit_music_map.h"

#include <QString>

#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The location-by-situation music map for the rest of the program, without the database.
class ILocSitMusicRepository {
public:
    static constexpr const char* kTypeName = "ILocSitMusicRepository";

    virtual ~ILocSitMusicRepository() = default;

    // The rows of the pair in stored order; empty when there are none.
    virtual QCoro::Task<std::vector<LocSitMusicMap>> getMusicPlayList(
        QString locationAliasProductionCode, QString situation)
        = 0;
    // Every row in stored order.
    virtual QCoro::Task<std::vector<LocSitMusicMap>> getAllMusicMappings() = 0;
    // Makes rows written through other database handles visible to later reads.
    virtual QCoro::Task<void> refresh() = 0;
};

} // namespace sonorell
