#pragma once

#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/models/alias/installed_content_fixture.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_asset_variant.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_integrity.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_uniqueness.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_asset_variant_integrity.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_locsits.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_health_check_unlinked_alias.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_meta.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_manager.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"
#include "core/global_data/global_data.h"
#include "support/alias_service_parts.h"
#include "support/qt_printers.h"
#include "support/reported_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sonorell::tests {

// The seven database checks in the order the factory registers them.
inline void registerDatabaseChecks(
    SRHealthCheckManager& manager, const std::shared_ptr<SRIHealthCheckDataProvider>& dataProvider)
{
    manager.registerCheck(std::make_shared<SRDbIntegrityCheckAliasIntegrity>(dataProvider));
    manager.registerCheck(std::make_shared<SRDBIntegrityCheckAssetVariantIntegrity>(dataProvider));
    manager.registerCheck(std::make_shared<SRDBIntegrityHealthCheckUnlinkedAlias>(dataProvider));
    manager.registerCheck(std::make_shared<SRDBIntegrityMeta>(dataProvider));
    manager.registerCheck(std::make_shared<SRDBIntegrityCheckAliasAssetVariant>(dataProvider));
    manager.registerCheck(std::make_shared<SRDBIntegrityCheckLocsits>(dataProvider));
    manager.registerCheck(std::make_shared<SRDBIntegrityCheckAliasUniqueness>(dataProvider));
}

// A plain asset id: "<group>0000000-0000-4000-8000-<number>".
inline QString assetUuid(int group, int number)
{
    return QStringLiteral("%1000000-0000-4000-8000-%2").arg(group).arg(number, 12, 10, QLatin1Char('0'));
}

inline std::shared_ptr<SRHealthCheckInput> databaseInput()
{
    return std::make_shared<SRHealthCheckInput>(SRIHealthCheckType::databaseIntegrityCheck);
}

// The notes of a result's problems, in order.
inline QStringList notes(const SRIHealthCheckResult& result)
{
    QStringList list;
    for (const auto& problem : result.problems()) {
        list << problem->note();
    }
    return list;
}

inline QList<SRHealthProblemId> problemIds(const SRIHealthCheckResult& result)
{
    QList<SRHealthProblemId> ids;
    for (const auto& problem : result.problems()) {
        ids << problem->id();
    }
    return ids;
}

// The alias production codes of an alias list's diagnostic data.
inline QStringList aliasCodes(const SRIHealthProblem& problem)
{
    QStringList codes;
    if (const auto* list = dynamic_cast<const SRDiagnosticDataAliasList*>(problem.diagnosticData().get())) {
        for (const Alias& alias : list->aliases()) {
            codes << alias.aliasModel().aliasProductionCode();
        }
    }
    return codes;
}

// The UUIDs of an asset variant list's diagnostic data.
inline QStringList variantUuids(const SRIHealthProblem& problem)
{
    QStringList uuids;
    if (const auto* list
        = dynamic_cast<const SRDiagnosticDataAssetVariantList*>(problem.diagnosticData().get())) {
        for (const auto& variant : list->assetVariants()) {
            uuids << variant->id().value_or(UuidValue()).uuid();
        }
    }
    return uuids;
}

// The real repository, serving beside the stored aliases some the database cannot hold.
class ExtraAliasRepository : public AliasRepository {
public:
    using AliasRepository::AliasRepository;

    QCoro::Task<std::vector<Alias>> getAllAliases() override
    {
        std::vector<Alias> aliases = co_await AliasRepository::getAllAliases();
        aliases.insert(aliases.end(), extra.cbegin(), extra.cend());
        co_return aliases;
    }

    std::vector<Alias> extra;
};

// The database checks on a real encrypted database with the real repositories and alias service,
// and a content folder in a temp folder that the file check reads.
class DbIntegrityChecksTest : public InstalledContentDbTest {
protected:
    DbIntegrityChecksTest() { GlobalData::instance().filePaths.contentPath = parts.contentPath(); }
    ~DbIntegrityChecksTest() override { GlobalData::instance().filePaths.contentPath.clear(); }

    // A file of `size` bytes at this path below the content folder, with its folders.
    void writeFile(const QString& relativePath, qint64 size) const
    {
        const QString path = parts.contentPath() + QLatin1Char('/') + relativePath;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }

    // One check run on its own through a manager, as the developer menu runs them.
    template <typename Check> std::shared_ptr<SRIHealthCheckResult> run()
    {
        SRHealthCheckManager single;
        single.registerCheck(std::make_shared<Check>(dataProvider));
        return waitForTask(single.check(databaseInput()))->results().at(0);
    }

    std::shared_ptr<SRIHealthCheckTypeResults> runAll()
    {
        SRHealthCheckManager manager;
        registerDatabaseChecks(manager, dataProvider);
        return waitForTask(manager.check(databaseInput()));
    }

    // The text of the stored alias's model, as the checks print it.
    QString modelText(const QString& code)
    {
        const std::optional<Alias> alias = waitForTask(repository->getAlias(code));
        EXPECT_TRUE(alias.has_value()) << code.toStdString();
        return alias ? alias->aliasModel().toString() : QString();
    }

    ReportedErrors reported;
    std::shared_ptr<ExtraAliasRepository> repository = std::make_shared<ExtraAliasRepository>(aliases);
    AliasServiceParts parts { repository };
    std::shared_ptr<DbLocSitMusicDataProvider> locSits = DbLocSitMusicDataProvider::instance();
    std::shared_ptr<SRHealthCheckDataProvider> dataProvider = std::make_shared<SRHealthCheckDataProvider>(
        repository, parts.service, parts.factory, std::make_shared<LocSitMusicRepository>(locSits));
};

} // namespace sonorell::tests
