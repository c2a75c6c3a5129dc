#pragma once

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/configuration/db_configuration_data_provider.h"
#include "common/data_providers/file_manager/asset_file_manager.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/global_asset/db_global_asset_data_provider.h"
#include "common/data_providers/local_asset/db_local_asset_data_provider.h"
#include "common/data_providers/locsit_music_map/i_locsit_music_map_data_provider.h"
#include "common/data_providers/locsit_music_map/locsit_music_map_asset_data_provider.h"
#include "common/data_providers/music_asset/db_music_asset_data_provider.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/data_providers/sound_asset/db_sound_asset_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/alias/alias_factory.h"
#include "common/persistence/db.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/services/alias/alias_service.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace sonorell::tests {

// The alias service as the application builds it: the data providers of every kind on the
// database registered in the service locator, the alias factory and repository over them, and
// the asset file manager on a content folder of its own below a temp folder, so that a test can
// also see what lies beside the content folder.
class AliasServiceParts {
    QTemporaryDir m_dir;

public:
    explicit AliasServiceParts(std::shared_ptr<IAliasRepository> repository = nullptr)
        : repository(repository ? std::move(repository) : std::make_shared<AliasRepository>(aliasData))
    {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_TRUE(QDir().mkpath(contentPath()));
    }

    QString contentPath() const { return m_dir.filePath(QStringLiteral("content")); }
    // The temp folder that holds the content folder.
    QString outsidePath() const { return m_dir.path(); }

    // A file at this path below the content folder, with its folders.
    void place(const QString& relativePath) const { placeIn(contentPath(), relativePath); }
    // The same below another content folder.
    static void placeIn(const QString& contentFolder, const QString& relativePath)
    {
        const QString path = contentFolder + QLatin1Char('/') + relativePath;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    bool exists(const QString& relativePath) const
    {
        return QFileInfo::exists(contentPath() + QLatin1Char('/') + relativePath);
    }

    // What the content install service's two configurations take from the application's scope,
    // over these parts; the folder of local installs and the music-map table come from the caller.
    void provideInstallCollaborators(AppScope& scope, std::shared_ptr<ILocalInstallFileManager> installFolder,
        std::shared_ptr<ILocSitMusicMapDataProvider> mapTable) const
    {
        scope.provide<IAliasService>(service);
        scope.provide<IAliasRepository>(repository);
        scope.provide<IAliasDataProvider>(aliasData);
        scope.provide<IAssetFileManager>(files);
        scope.provide<ILocalInstallFileManager>(std::move(installFolder));
        scope.provide<IGlobalAssetDataProvider>(globals);
        scope.provide<IMusicAssetDataProvider>(music);
        scope.provide<ILocalAssetDataProvider>(locals);
        scope.provide<ISoundAssetDataProvider>(sounds);
        scope.provide<ISkinAssetDataProvider>(skins);
        scope.provide<IPresetDataDataProvider>(presets);
        scope.provide<IConfigurationDataProvider>(configurations);
        scope.provide<IUniverseDataProvider>(universes);
        scope.provide<ILocSitMusicMapAssetDataProvider>(maps);
        scope.provide<ILocSitMusicMapDataProvider>(std::move(mapTable));
    }

    std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
    std::shared_ptr<DbAliasDataProvider> aliasData = DbAliasDataProvider::instance();
    std::shared_ptr<DbGlobalAssetDataProvider> globals = std::make_shared<DbGlobalAssetDataProvider>(db);
    std::shared_ptr<DbLocalAssetDataProvider> locals = std::make_shared<DbLocalAssetDataProvider>(db);
    std::shared_ptr<DbSoundAssetDataProvider> sounds = std::make_shared<DbSoundAssetDataProvider>(db);
    std::shared_ptr<DbMusicAssetDataProvider> music = std::make_shared<DbMusicAssetDataProvider>(db);
    std::shared_ptr<DbPresetDataDataprovider> presets = std::make_shared<DbPresetDataDataprovider>();
    std::shared_ptr<DbSkinAssetDataProvider> skins = std::make_shared<DbSkinAssetDataProvider>(db);
    std::shared_ptr<LocSitMusicMapAssetDataProvider> maps
        = std::make_shared<LocSitMusicMapAssetDataProvider>(std::vector<LocSitMusicMapAsset> {}, aliasData);
    std::shared_ptr<DbUniverseDataProvider> universes = std::make_shared<DbUniverseDataProvider>();
    std::shared_ptr<DbConfigurationDataProvider> configurations
        = std::make_shared<DbConfigurationDataProvider>();
    std::shared_ptr<AliasFactory> factory
        = std::make_shared<AliasFactory>(AliasFactory::Providers { .global = globals,
            .local = locals,
            .sound = sounds,
            .music = music,
            .preset = presets,
            .skin = skins,
            .map = maps,
            .universe = universes,
            .configuration = configurations });
    std::shared_ptr<IAliasRepository> repository;
    std::shared_ptr<AssetFileManager> files = std::make_shared<AssetFileManager>(contentPath());
    std::shared_ptr<AliasService> service = std::make_shared<AliasService>(factory, repository, files);
};

} // namespace sonorell::tests
