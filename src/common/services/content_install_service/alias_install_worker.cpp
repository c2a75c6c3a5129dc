/*
 * Turns the alias documents of an installed package into private alias models and hands them to
 * the alias service. For each model, the public aliases with the same production code are deleted
 * first, then the asset variant id is looked up, then the model is queued. The models are handled
 * strictly one after another. Errors end the loop and are reported in install, which answers
 * installed either way.
 */
#include "common/services/content_install_service/alias_install_worker.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/exception_handler.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/local_install_alias_reader.h"
#include "common/services/content_install_service/private_install_guard.h"
#include "common/utils/alias_tag_handling/alias_production_code_parser.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

// Builds the private model from what the document says. The variant id may be empty when the
// lookup found none; the production code of the variant is set regardless, so the model still
// names its variant.
AliasModel privateAliasModel(const LocalInstallAliasModel& model, std::optional<qint64> variantId)
{
    AliasModel::Fields fields;
    fields.aliasIsPrivate = true;
    fields.name = model.name();
    fields.comment = model.comment();
    fields.tags = model.tags();
    fields.orrinAssetVariantId = variantId;
    fields.assetVariantProductionCode = model.assetVariantProductionCode();
    return AliasModel(std::move(fields));
}

} // namespace

AliasInstallWorker::AliasInstallWorker(std::shared_ptr<IAliasRepository> aliasRepository,
    std::shared_ptr<IAliasService> aliasService,
    std::shared_ptr<ILocalInstallFileManager> localInstallFileManager)
    : m_aliasRepository(std::move(aliasRepository))
    , m_aliasService(std::move(aliasService))
    , m_localInstallFileManager(std::move(localInstallFileManager))
{
}

QCoro::Task<InstallResult> AliasInstallWorker::install(
    std::shared_ptr<DownloadedInstallCandidate> /*candidate*/, QString /*packageName*/, QString srassetFile,
    QStringList subFiles)
{
    try {
        co_await queueAliasModels(std::move(srassetFile), std::move(subFiles));
    } catch (...) {
        // Models queued before the error stay queued; nothing is rolled back here.
        SRExceptionHandler::instance().reportError(std::current_exception());
    }
    co_return InstallResult::installed;
}

QCoro::Task<void> AliasInstallWorker::queueAliasModels(QString srassetFile, QStringList subFiles)
{
    const QList<LocalInstallAliasModel> models = LocalInstallAliasReader::read(srassetFile, subFiles,
        LocalInstallAliasReader::collectLooseSRaliasFiles(m_localInstallFileManager->rootPath()));
    for (const LocalInstallAliasModel& model : models) {
        const QString code = AliasProductionCodeParser::parse(model.tags());
        // The code is parsed from the tags. A model whose tags yield none replaces no public
        // alias, but it is still queued below.
        if (!code.isEmpty()) {
            co_await deleteTakenOverPublicAliases(code);
        }
        const std::optional<qint64> variantId
            = co_await m_aliasRepository->getAssetVariantId(model.assetVariantProductionCode());
        // A list of one for each model, so that a later model that fails cannot hold back those
        // before it.
        QList<AliasModel> queued;
        queued << privateAliasModel(model, variantId);
        co_await m_aliasService->saveImportedOwnedAliasModels(std::move(queued));
    }
}

QCoro::Task<void> AliasInstallWorker::deleteTakenOverPublicAliases(QString aliasProductionCode)
{
    // A list of its own, held in the coroutine frame, so deleting aliases inside the loop does not
    // disturb the iteration. It is read again for each code.
    const std::vector<Alias> stored
        = co_await PrivateInstallGuard::linkedAndUnlinkedAliases(*m_aliasRepository);
    for (const Alias& alias : stored) {
        const AliasModel& model = alias.aliasModel();
        // Private aliases are left alone even when they carry the same code; only public ones give
        // way to the install.
        if (model.aliasIsPrivate() || model.aliasProductionCode() != aliasProductionCode) {
            continue;
        }
        Logger().info(LogModule::aliasService,
            QStringLiteral("Private install overwrites public alias: ") + model.name() + QStringLiteral(" (")
                + aliasProductionCode + QLatin1Char(')'));
        co_await m_aliasService->deleteAlias(aliasProductionCode);
    }
}

} // namespace sonorell
