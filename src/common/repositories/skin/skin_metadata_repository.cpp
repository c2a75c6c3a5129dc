/*
 * Builds the skins by pairing each skin asset with the aliases linked to it. loadSkins reads both
 * lists in full, hands the assets one by one to skinsOf and appends the results, so the kept list
 * is in asset order and then alias order. Failures count at two levels: a failed read ends the
 * load, while a failed asset costs only its own skins.
 */
#include "common/repositories/skin/skin_metadata_repository.h"

#include "common/data_providers/alias/i_alias_data_provider.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/skin_asset/i_skin_asset_data_provider.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"
#include "common/utils/util.h"

#include <QDir>
#include <QFileInfo>

namespace sonorell {

namespace {

bool holdsBackground(const QString& folder)
{
    const QDir dir(folder);
    // Either file is enough; isFile turns down a folder of that name as well as a missing path.
    return QFileInfo(dir.filePath(QStringLiteral("background.png"))).isFile()
        || QFileInfo(dir.filePath(QStringLiteral("defaultBackground.png"))).isFile();
}

bool linksTo(const Alias& alias, const SkinAsset& asset)
{
    const std::shared_ptr<const AssetVariant>& variant = alias.assetVariant();
    // The type has to match too: an equal id on another kind of variant is no link.
    return variant && variant->getAssetVariantType() == AssetVariantType::skin && variant->id() == asset.id();
}

} // namespace

SkinMetadataRepository::SkinMetadataRepository(std::shared_ptr<IAliasDataProvider> aliasDataProvider,
    std::shared_ptr<ISkinAssetDataProvider> skinAssetDataProvider,
    std::shared_ptr<IAssetFileManager> assetFileManager)
    : m_aliasDataProvider(std::move(aliasDataProvider))
    , m_skinAssetDataProvider(std::move(skinAssetDataProvider))
    , m_assetFileManager(std::move(assetFileManager))
{
}

QString SkinMetadataRepository::loadExternalFile(const QString& relativePath) const
{
    return SafePath::resolveInside(m_assetFileManager->resourcesDirectoryPath(), relativePath);
}

SkinList SkinMetadataRepository::skinsOf(const SkinAsset& asset, const std::vector<Alias>& aliases) const
{
    const QString id = asset.id()->uuid();
    // Has to come before the id becomes part of a folder path.
    SafePath::requireAssetId(id);
    const bool isPrivate = !asset.orrinAssetVariantId().has_value();
    const QString folder = loadExternalFile(PrivateAssets::assetDirectory(id, isPrivate));
    if (!holdsBackground(folder)) {
        return {};
    }
    SkinList skins;
    // Two linked aliases give two skins with the same id, folder and colors, differing only in
    // production code and tags. Without a linked alias the result is empty and requireAssetName is
    // not reached.
    for (const Alias& alias : aliases) {
        if (!linksTo(alias, asset)) {
            continue;
        }
        skins.emplace_back(Skin::Fields { .id = id,
            .backgroundOpacity = asset.backgroundOpacity(),
            .assetName = requireAssetName(asset),
            .name = asset.defaultDisplayName(),
            .path = folder,
            .colors = asset.colors(),
            .orrinAssetVariantId = asset.orrinAssetVariantId(),
            .aliasProductionCode = alias.aliasModel().aliasProductionCode(),
            .tags = alias.aliasModel().tags() });
    }
    return skins;
}

QCoro::Task<std::shared_ptr<const SkinList>> SkinMetadataRepository::loadSkins()
{
    // The vector is emptied and refilled in place, so pointers handed out by skins() follow along,
    // and after a failed read the kept list is empty too.
    m_skins->clear();
    std::vector<SkinAsset> assets;
    std::vector<Alias> aliases;
    try {
        assets = co_await m_skinAssetDataProvider->getAllSkinAssets();
        aliases = co_await m_aliasDataProvider->listAll();
    } catch (...) {
        SRExceptionHandler::instance().reportError(
            std::current_exception(), QStringLiteral("Skins not loaded, continuing by ignoring the error"));
        co_return std::make_shared<const SkinList>();
    }
    for (const SkinAsset& asset : assets) {
        try {
            // skinsOf completes its own list before anything is appended, so an asset that throws
            // halfway leaves no partial entries: if the second of three fails, the skins of the
            // first and third stay.
            SkinList skins = skinsOf(asset, aliases);
            m_skins->insert(m_skins->end(), skins.begin(), skins.end());
        } catch (...) {
            SRExceptionHandler::instance().process(std::current_exception(), Util::currentStackText(),
                QStringLiteral("Error loading skin for ") + asset.id()->uuid());
        }
    }
    // A copy: QCoro moves from a member named in co_return.
    co_return std::shared_ptr<const SkinList>(m_skins);
}

} // namespace sonorell
