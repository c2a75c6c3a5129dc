/*
 * Routes a meta package to the application registered for its meta type. process reads the format
 * version from the package's meta block: the srmap version goes straight to the srmap application,
 * while the version with a meta type first asks typeOf which one is meant. Applications have to be
 * registered before process needs them. Any other version ends in an exception.
 */
#include "common/services/content_install_service/meta_asset_handler.h"

#include "common/exception_handling/base_exception.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

namespace sonorell {

void MetaAssetHandler::registerApplication(
    MetaAssetType type, std::shared_ptr<MetaAssetApplicationBase> application)
{
    // Registering a type again replaces its earlier application.
    m_applications[type] = std::move(application);
}

QCoro::Task<InstallResult> MetaAssetHandler::process(std::shared_ptr<DownloadedInstallCandidate> candidate,
    QString packageName, QString srassetFile, QStringList subFiles, Json srassetJson)
{
    Contracts::require(!srassetFile.isEmpty(), QStringLiteral("A meta package needs its .srasset file"));
    const AssetMetaBlock metaBlock
        = AssetMetaBlock::fromJson(ContentDocument::metaOrDocumentBlock(srassetJson));
    const std::optional<int> version = metaBlock.documentFormatVersion();

    // The version is optional; a missing one equals neither constant and falls through to the
    // throw at the end.
    if (version == MetaFormatVersion::srmapPackage) {
        // This format implies its type, so the document's own meta type is not consulted.
        const std::shared_ptr<MetaAssetApplicationBase> application = getApplication(MetaAssetType::srmap);
        if (!application) {
            throw SRException(QStringLiteral("Meta asset handler application does not exist: ")
                + printedForm(MetaAssetType::srmap));
        }
        const InstallResult result = co_await application->process(
            std::move(candidate), std::move(packageName), std::move(srassetFile), std::move(subFiles));
        co_return result;
    }
    if (version == MetaFormatVersion::withMetaType) {
        const MetaAssetType type = typeOf(srassetJson);
        Contracts::require(type != MetaAssetType::unknown,
            QStringLiteral("A meta package of version 2 needs a known metaType"));
        // Unlike in the srmap format above, a known type without an application is only logged and
        // gives unknown, which isSuccess does not count as a success.
        if (const std::shared_ptr<MetaAssetApplicationBase> application = getApplication(type)) {
            const InstallResult result = co_await application->process(
                std::move(candidate), std::move(packageName), std::move(srassetFile), std::move(subFiles));
            co_return result;
        }
        const std::optional<QString> typeText
            = type == MetaAssetType::unknown ? std::nullopt : std::optional(enumValueName(type));
        Logger().at(kTypeName).warning(
            LogModule::installer, MetaFormatVersion::unsupportedMetaTypeMessage(typeText));
        co_return InstallResult::unknown;
    }
    throw SRException(MetaFormatVersion::unknownVersionMessage(version));
}

std::shared_ptr<MetaAssetApplicationBase> MetaAssetHandler::getApplication(MetaAssetType type) const
{
    // Null stands for a type that was not registered, so callers must test the result before using
    // it.
    const auto it = m_applications.find(type);
    return it != m_applications.end() ? it->second : nullptr;
}

MetaAssetType MetaAssetHandler::typeOf(const Json& srassetJson)
{
    const std::optional<AssetSpecificMetaBlock> block = ContentDocument::metaTypeBlock(srassetJson);
    // A package with no type block, or a block with no type, is treated like one with an
    // unrecognised name.
    if (!block || !block->type()) {
        return MetaAssetType::unknown;
    }
    // The sub-type and the meta asset type share their names.
    const QString name = asString(*block->type());
    // Only the types listed here can be recognised. A new one must be added as well as registered,
    // or its packages are taken as unknown.
    for (const MetaAssetType type :
        { MetaAssetType::srmap, MetaAssetType::srconfig, MetaAssetType::universe }) {
        if (enumValueName(type) == name) {
            return type;
        }
    }
    return MetaAssetType::unknown;
}

} // namespace sonorell
