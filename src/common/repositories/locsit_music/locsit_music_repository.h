#pragma once

#include "common/repositories/locsit_music/i_locsit_music_repository.h"

#include <memory>

namespace sonorell {

class ILocSitMusicMapDataProvider;

// Keeps no rows of its own: every call reads through the data provider.
class LocSitMusicRepository : public ILocSitMusicRepository {
public:
    static constexpr const char* kTypeName = "LocSitMusicRepository";

    explicit LocSitMusicRepository(std::shared_ptr<ILocSitMusicMapDataProvider> dataProvider);

    QCoro::Task<std::vector<LocSitMusicMap>> getMusicPlayList(
        QString locationAliasProductionCode, QString situation) override;
    QCoro::Task<std::vector<LocSitMusicMap>> getAllMusicMappings() override;
    QCoro::Task<void> refresh() override;

private:
    std::shared_ptr<ILocSitMusicMapDataProvider> m_dataProvider;
};

} // namespace sonorell
