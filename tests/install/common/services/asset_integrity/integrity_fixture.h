/*
 * Sets up the asset integrity service on real storage so that tests can install content, damage it
 * and run checks against it. A test fills the database and content folder through the install
 * helpers, optionally serves a back-end catalogue, and then calls perform() or runDatabase() and
 * looks at the result, the records or the captured messages. The helpers wait for their
 * asynchronous work, so each step is complete when the next begins. The content path is
 * process-wide state, set and cleared by the fixture itself.
 */
#pragma once

#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "core/global_data/global_data.h"
#include "common/models/alias/installed_content_fixture.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/global_asset/global_asset_schema.h"
#include "common/models/local_asset/local_asset_schema.h"
#include "common/models/sound_asset/sound_asset_schema.h"
#include "common/models/layer/layer.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/services/asset_integrity/doctor/sr_doctor.h"
#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"
#include "common/services/asset_integrity/health_check/sr_asset_install_health_check_input.h"
#include "common/services/asset_integrity/health_check/sr_health_check_base.h"
#include "common/services/asset_integrity/health_check/sr_health_check_data_provider.h"
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"
#include "common/services/asset_integrity/health_check/sr_health_check_manager.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_check_results.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"
#include "common/services/asset_integrity/sr_asset_integrity_service.h"
#include "common/services/asset_integrity/sr_asset_integrity_service_result.h"
#include "common/services/asset_metadata/catalogue_fixture.h"
#include "common/utils/private_assets.h"
#include "install/common/services/asset_integrity/health_check/checks/db_integrity_checks_fixture.h"
#include "support/alias_service_parts.h"
#include "support/raised.h"
#include "support/reported_errors.h"

namespace sonorell::tests {

const QString kOldId = QStringLiteral("0a000000-0000-4000-8000-0000000000a1");
const QString kNewId = QStringLiteral("0a000000-0000-4000-8000-0000000000b2");

// The integrity service as the application builds it at start, in a fresh service locator: the
// health-check and doctor factories over the real data providers of an encrypted database and a
// content folder, and the back-end catalogue from the loopback back end for the update check.
class IntegrityTest : public CatalogueTest {
public:
    // The body runs after the members are built, the service included. The metadata service and
    // content path set here are therefore not yet in place while those members are constructed,
    // only once a test uses them.
    IntegrityTest()
    {
        ServiceLocator::instance().registerSingleton<IOrrinAssetMetadataService>(metadata);
        GlobalData::instance().filePaths.contentPath = parts.contentPath();
    }
    // The path lives in a global object that outlasts the test, so it is cleared before parts is
    // destroyed and does not leak into the next test.
    ~IntegrityTest() override { GlobalData::instance().filePaths.contentPath.clear(); }

    // The back end's catalogue: variant id = alias id + 100, production code "AV<variant id>".
    void serveCatalogue(const QList<CatalogueAlias>& aliases)
    {
        // Aliases are added to what earlier calls supplied, so a second call serves the old and
        // the new ones together.
        for (const CatalogueAlias& alias : aliases) {
            backendCatalogue.add(alias);
        }
        // The catalogue has to be served before the update, which fetches it; waiting means the
        // metadata is current on return.
        serve(backendCatalogue);
        waitForTask(metadata->updateData());
    }

    // Takes the id, production code and type from the variant so that alias and variant agree. A
    // missing production code becomes an empty string.
    static AliasModel modelFor(const QString& code, const AssetVariant& variant)
    {
        return aliasModel(code, variant.orrinAssetVariantId(),
            variant.orrinAssetVariantProductionCode().value_or(QString()),
            AssetVariantTypes::displayName(variant.getAssetVariantType()));
    }

    // An installed alias with its variant record and the files the database checks expect; the
    // alias may name another variant production code than its variant has.
    template <typename Asset>
    Alias install(
        const QString& code, const Asset& variant, std::optional<QString> modelVariantCode = std::nullopt)
    {
        AliasModel model = modelFor(code, variant);
        // Makes alias and variant disagree: with a variant "AV107" and "AV108" passed here, the
        // alias names AV108 while its variant keeps AV107. An empty string also counts as a
        // replacement; only nullopt leaves the model alone.
        if (modelVariantCode) {
            AliasModel::Fields fields = model.fields();
            fields.assetVariantProductionCode = *modelVariantCode;
            model = AliasModel(fields);
        }
        Alias alias(model, std::make_shared<const Asset>(variant));
        waitForTask(parts.aliasData->create(alias));
        // A variant without a back-end id counts as private, which the second argument says, so
        // its files go where private assets are kept. The variant needs an id of its own, as it is
        // dereferenced here.
        const QString folder
            = PrivateAssets::assetDirectory(variant.id()->uuid(), !variant.orrinAssetVariantId().has_value());
        parts.place(folder + QStringLiteral("/a.kesamodel"));
        parts.place(folder + QStringLiteral("/a.kesabank"));
        // Sound variants get an audio file on top of the two files placed for each variant.
        if (variant.getAssetVariantType() == AssetVariantType::sound) {
            parts.place(folder + QStringLiteral("/a.mp3"));
        }
        return alias;
    }
    // An alias record without variant.
    void installUnlinked(const QString& code)
    {
        // The model still names variant 7 and a code, for example "PC-Rain" for "Rain", although
        // no variant is stored with it. No files are placed either.
        waitForTask(parts.aliasData->create(
            Alias(aliasModel(code, 7, QStringLiteral("PC-") + code, QStringLiteral("Location")), nullptr)));
    }
    // Asks the repository afresh, so it can tell whether a record is still there after a run.
    bool hasRecord(const QString& code) { return waitForTask(parts.repository->getAlias(code)).has_value(); }

    // The layers are numbered from 0, so a count of 3 gives 0, 1 and 2, and a count of 0 gives an
    // empty list.
    static std::vector<Layer> layers(int count)
    {
        std::vector<Layer> result;
        for (int i = 0; i < count; ++i) {
            result.emplace_back(0.5, i, Formula::defaults());
        }
        return result;
    }
    // The production code follows the pattern of serveCatalogue(). For a served alias with id 7,
    // pass backendId 107 and the variant gets "AV107", matching the back end.
    static GlobalAsset globalWith(const QString& id, qint64 backendId, int layerCount)
    {
        return GlobalAsset(InstalledVariants::fields(id, backendId, QStringLiteral("AV%1").arg(backendId)),
            UuidValue(id), QStringLiteral("Wind"), layers(layerCount));
    }

    // The candidate always exists; with nullopt it merely carries no alias model.
    static InstallData installData(std::optional<AliasModel> model)
    {
        return InstallData { .candidate = std::make_shared<DownloadedInstallCandidate>(
                                 std::move(model), std::nullopt, QStringLiteral("p.zip")),
            .filename = QStringLiteral("p.zip"),
            .content = {},
            .subFiles = {} };
    }
    // Runs the integrity and pre-installation checks unless other types are given; database checks
    // have their own method. If the service hands back a different result type, the cast yields
    // null.
    std::shared_ptr<SRAssetIntegrityServiceResult> perform(std::shared_ptr<const AssetVariant> variant,
        std::optional<AliasModel> model,
        QList<SRIHealthCheckType> types
        = { SRIHealthCheckType::assetIntegrityCheck, SRIHealthCheckType::assetPreInstallationCheck })
    {
        return std::dynamic_pointer_cast<SRAssetIntegrityServiceResult>(
            waitForTask(service->performHealthCheck(
                std::move(variant), std::move(types), installData(std::move(model)))));
    }
    // Takes no variant: the run works on what the test has installed so far.
    std::shared_ptr<SRAssetIntegrityServiceResult> runDatabase()
    {
        return std::dynamic_pointer_cast<SRAssetIntegrityServiceResult>(
            waitForTask(service->runDbIntegrityCheck()));
    }

    QStringList lines(const QString& part) const { return reported.capture.messagesContaining(part); }

    // Members are built in the order written, and the later ones use the earlier ones: parts feeds
    // dataProvider, which feeds both factories. Standing first, this capture is in place before
    // the rest is set up.
    ReportedErrors reported;
    AliasServiceParts parts;
    // Shared by both factories, so checks and doctors work on the same data. The locsit music
    // provider is a process-wide instance, unlike the other arguments, which come from parts.
    std::shared_ptr<SRHealthCheckDataProvider> dataProvider
        = std::make_shared<SRHealthCheckDataProvider>(parts.repository, parts.service, parts.factory,
            std::make_shared<LocSitMusicRepository>(DbLocSitMusicDataProvider::instance()));
    SRHealthCheckFactory checks { dataProvider, metadata };
    SRDoctorFactory doctors { dataProvider };
    // Built after both factories and destroyed before them; create() is not handed either one.
    std::shared_ptr<SRAssetIntegrityService> service = SRAssetIntegrityService::create();
    Catalogue backendCatalogue;
};

} // namespace sonorell::tests
