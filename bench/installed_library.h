#pragma once

// A content library as an installation holds it after many updates: 2,000 aliases, each linked to
// an asset variant record of its own (locations, sounds, music and globals in turn), each variant
// with its folder and files in the content folder, and the music map that gives every location
// its three situations. Consistent throughout, so the database checks find nothing. Shared by the
// benchmarks of the integrity check and of the install queue.
#include "bench_db.h"
#include "smoke.h"

#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/models/global_asset/global_asset.h"
#include "common/models/alias/alias_mapper.h"
#include "common/models/layer/layer.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/locsit_music_map/locsit_music_map.h"
#include "common/models/music_asset/music_asset.h"
#include "common/models/sound_asset/sound_asset.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "support/alias_service_parts.h"

#include <QUuid>

#include <algorithm>
#include <vector>

namespace sonorell::bench {

// A smoke run builds a tenth of it.
inline const int kLibraryAliases = sized(2000, 200);

class InstalledLibrary {
public:
    // The files go to `contentFolder`, a temporary one when none is given; the records to the
    // database registered in the service locator, or to one of the library's own.
    explicit InstalledLibrary(int aliases = kLibraryAliases, QString contentFolder = {})
        : m_contentFolder(contentFolder.isEmpty() ? parts.contentPath() : std::move(contentFolder))
        , m_previousContentPath(GlobalData::instance().filePaths.contentPath)
    {
        GlobalData::instance().filePaths.contentPath = m_contentFolder;
        std::vector<LocSitMusicMap> map;
        // The records go in a few at a time: one write per alias would make a large library a
        // long wait.
        constexpr int kBatch = 500;
        for (int first = 0; first < aliases; first += kBatch) {
            std::vector<Alias> batch;
            for (int i = first; i < std::min(aliases, first + kBatch); ++i) {
                batch.push_back(install(i));
            }
            const AliasMapper mapper;
            database.db->write([&] {
                for (const Alias& alias : batch) {
                    database.db->addOrReplace(mapper.mapToB(alias));
                }
            });
        }
        for (int i = 0; i < aliases; ++i) {
            if (kindOf(i) == AssetVariantType::local) {
                // Each location's situations play the music alias that follows it.
                for (const char* situation : { "relaxed", "mystical", "combat" }) {
                    map.emplace_back(code(i), QString::fromLatin1(situation), code(i + 2), 1.0);
                }
            }
        }
        waitForTask(mapRows->bulkCreate(std::move(map)));
    }
    ~InstalledLibrary() { GlobalData::instance().filePaths.contentPath = m_previousContentPath; }

    static QString code(int i) { return QStringLiteral("LB%1-A1").arg(10000 + i); }
    static AssetVariantType kindOf(int i)
    {
        static const AssetVariantType kinds[] = { AssetVariantType::local, AssetVariantType::sound,
            AssetVariantType::music, AssetVariantType::global };
        return kinds[i % 4];
    }

    // Made first: the data providers take it from the service locator.
    BenchDb database;
    tests::AliasServiceParts parts;
    std::shared_ptr<DbLocSitMusicDataProvider> mapRows = DbLocSitMusicDataProvider::instance();
    std::shared_ptr<LocSitMusicRepository> musicMaps = std::make_shared<LocSitMusicRepository>(mapRows);

private:
    QString m_contentFolder;
    QString m_previousContentPath;

    void place(const QString& relativePath) const
    {
        tests::AliasServiceParts::placeIn(m_contentFolder, relativePath);
    }

    static std::vector<Layer> layers(int count)
    {
        std::vector<Layer> result;
        for (int i = 0; i < count; ++i) {
            result.emplace_back(0.5, i, Formula::defaults());
        }
        return result;
    }

    // The alias of entry i, its files placed in the content folder.
    Alias install(int i)
    {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString variantCode = QStringLiteral("AV%1").arg(50000 + i);
        const AssetVariantFields fields { UuidValue(uuid), 50000 + i, QStringLiteral("hash-") + uuid,
            variantCode, QStringLiteral("Asset %1").arg(i) };
        const UuidValue page(QUuid::createUuid().toString(QUuid::WithoutBraces));
        std::shared_ptr<const AssetVariant> variant;
        switch (kindOf(i)) {
        case AssetVariantType::local:
            variant = std::make_shared<const LocalAsset>(fields, QStringLiteral("Location %1").arg(i),
                std::nullopt, std::vector<LocalSituation> { { QStringLiteral("relaxed"), page, layers(4) } });
            break;
        case AssetVariantType::sound:
            variant = std::make_shared<const SoundAsset>(fields, QStringLiteral("Sound %1").arg(i),
                std::nullopt, std::vector<SoundDensityLevel> { { SoundDensity::high, page } });
            break;
        case AssetVariantType::music:
            variant = std::make_shared<const MusicAsset>(fields, page, std::nullopt, layers(8));
            break;
        default:
            variant = std::make_shared<const GlobalAsset>(
                fields, page, QStringLiteral("Global %1").arg(i), layers(8));
            break;
        }
        const AliasModel model({ .name = QStringLiteral("Alias %1").arg(i),
            .tags = { QStringLiteral("aliasProductionCode=") + code(i), QStringLiteral("universe=Orrin") },
            .orrinAssetVariantId = 50000 + i,
            .assetVariantProductionCode = variantCode,
            .assetTypeAsString = AssetVariantTypes::displayName(kindOf(i)) });
        const QString folder = uuid + QStringLiteral("/");
        place(folder + QStringLiteral("content.kesamodel"));
        place(folder + QStringLiteral("content.kesabank"));
        if (kindOf(i) == AssetVariantType::local || kindOf(i) == AssetVariantType::sound) {
            place(folder + QStringLiteral("content.mp3"));
        }
        return Alias(model, variant);
    }
};

} // namespace sonorell::bench
