/*
 * Checks a private package against the stored aliases and clears the way for it. Before storing,
 * the package's alias models are read and the stored aliases with the same production codes are
 * deleted. A separate check compares the asset's production code with those of linked public
 * assets and raises an error on a clash. Both paths work with alias production codes, so the set
 * from aliasCodesOf can serve the deletion and the collision check alike.
 */
#include "common/services/content_install_service/private_install_guard.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/content_install_service/local_install_alias_reader.h"
#include "common/utils/alias_tag_handling/alias_production_code_parser.h"
#include "utils/logger/logger.h"

#include <QFileInfo>

namespace sonorell {

PrivateInstallGuard::PrivateInstallGuard(std::shared_ptr<IAliasRepository> aliasRepository,
    std::shared_ptr<IAliasService> aliasService,
    std::shared_ptr<ILocalInstallFileManager> localInstallFileManager)
    : m_aliasRepository(std::move(aliasRepository))
    , m_aliasService(std::move(aliasService))
    , m_localInstallFileManager(std::move(localInstallFileManager))
{
}

QList<LocalInstallAliasModel> PrivateInstallGuard::readRequiredAliasModels(
    const QString& srassetFile, const QStringList& subFiles) const
{
    QList<LocalInstallAliasModel> models = LocalInstallAliasReader::read(srassetFile, subFiles,
        LocalInstallAliasReader::collectLooseSRaliasFiles(m_localInstallFileManager->rootPath()));
    // Raising here stops prepareBeforeStore before it deletes a stored alias.
    if (models.isEmpty()) {
        throw PlainException(QStringLiteral("No .sralias found for \"") + QFileInfo(srassetFile).fileName()
            + QStringLiteral("\" - the zip is not installed"));
    }
    return models;
}

QSet<QString> PrivateInstallGuard::aliasCodesOf(const QList<LocalInstallAliasModel>& models)
{
    QSet<QString> codes;
    for (const LocalInstallAliasModel& model : models) {
        // The code is parsed from the model's tags. Models sharing a code add it once, since the
        // result is a set.
        const QString code = AliasProductionCodeParser::parse(model.tags());
        if (!code.isEmpty()) {
            codes.insert(code);
        }
    }
    return codes;
}

QCoro::Task<void> PrivateInstallGuard::deleteOverwrittenAliases(QList<LocalInstallAliasModel> models)
{
    const QSet<QString> codes = aliasCodesOf(models);
    // Without codes there is nothing to take over, so the repository is not queried.
    if (codes.isEmpty()) {
        co_return;
    }
    // The loop runs over this local vector while deleteAlias changes the stored aliases; the model
    // references point into it and stay valid across each awaited deletion.
    const std::vector<Alias> stored = co_await linkedAndUnlinkedAliases(*m_aliasRepository);
    for (const Alias& alias : stored) {
        const AliasModel& model = alias.aliasModel();
        if (!codes.contains(model.aliasProductionCode())) {
            continue;
        }
        Logger().info(LogModule::installer,
            QStringLiteral("Private install overwrites alias: ") + model.name() + QStringLiteral(" (code: ")
                + model.aliasProductionCode() + QLatin1Char(')'));
        co_await m_aliasService->deleteAlias(model.aliasProductionCode());
    }
}

QCoro::Task<std::vector<Alias>> PrivateInstallGuard::linkedAndUnlinkedAliases(
    IAliasRepository& aliasRepository)
{
    std::vector<Alias> stored = co_await aliasRepository.getAllAliases();
    // Fetched after the awaited linked aliases and appended behind them. The repository is taken
    // by reference, so it must outlive the task.
    const std::vector<Alias> unlinked = aliasRepository.getUnlinkedAliases();
    stored.insert(stored.end(), unlinked.cbegin(), unlinked.cend());
    co_return stored;
}

QCoro::Task<QList<LocalInstallAliasModel>> PrivateInstallGuard::prepareBeforeStore(
    QString srassetFile, QStringList subFiles)
{
    // Reading comes first because its models name the aliases to delete, and because a package
    // without models must fail while the stored ones are untouched.
    QList<LocalInstallAliasModel> models = readRequiredAliasModels(srassetFile, subFiles);
    co_await deleteOverwrittenAliases(models);
    co_return models;
}

QCoro::Task<void> PrivateInstallGuard::ensureNoSurvivingPublicAssetCollision(
    QSet<QString> aliasProductionCodes, QString assetProductionCode)
{
    // An asset without a production code cannot clash, and comparing an empty code could match
    // variants that have none either.
    if (assetProductionCode.isEmpty()) {
        co_return;
    }
    // Linked aliases suffice here, as the comparison needs a variant.
    const std::vector<Alias> linked = co_await m_aliasRepository->getAllAliases();
    for (const Alias& alias : linked) {
        const std::shared_ptr<const AssetVariant>& variant = alias.assetVariant();
        const AliasModel& model = alias.aliasModel();
        // A variant with an ORRIN id counts as public. With package aliases {"A1"} and asset code
        // "P1", a public variant "P1" under alias "A1" is skipped, but the same variant under "B2"
        // raises. A public asset with both aliases therefore still raises because of "B2".
        if (!variant || !variant->orrinAssetVariantId()
            || aliasProductionCodes.contains(model.aliasProductionCode())
            || variant->orrinAssetVariantProductionCode() != assetProductionCode) {
            continue;
        }
        throw PlainException(
            QStringLiteral("Private install reuses the asset production code of the public asset \"")
            + model.name() + QStringLiteral("\" (PC:") + assetProductionCode
            + QStringLiteral(") without overwriting its alias \"") + model.aliasProductionCode()
            + QStringLiteral("\" - give the private .srasset its own productionCode, or take over the alias "
                             "production code"));
    }
}

} // namespace sonorell
