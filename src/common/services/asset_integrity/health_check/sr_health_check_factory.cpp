/*
 * Builds the health-check manager and fills it with its checks, all within the constructor. The
 * checks share one data provider, and the last of them also gets the catalogue. Since the manager
 * selects checks by walking its list from front to back, moving a line here changes the order in
 * which checks of one type run and their results are added.
 */
#include "common/services/asset_integrity/health_check/sr_health_check_factory.h"

#include "common/services/asset_integrity/health_check/checks/sr_asset_integrity_check_alias.h"
#include "common/services/asset_integrity/health_check/checks/sr_asset_integrity_check_asset_variant.h"
#include "common/services/asset_integrity/health_check/checks/sr_asset_integrity_check_meta_assets.h"
#include "common/services/asset_integrity/health_check/checks/sr_asset_pre_install_check_uuid_different.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_asset_variant.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_integrity.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_alias_uniqueness.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_asset_variant_integrity.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_locsits.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_health_check_unlinked_alias.h"
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_meta.h"
#include "common/services/asset_integrity/health_check/sr_health_check_manager.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

SRHealthCheckFactory::SRHealthCheckFactory(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider,
    std::shared_ptr<IOrrinAssetMetadataService> catalogue)
    : m_manager(std::make_shared<SRHealthCheckManager>())
{
    // Registered under the interface type but as the same object that manager() returns, so the
    // checks added below are reachable through both.
    ServiceLocator::instance().registerSingleton<SRIHealthCheckManager>(m_manager);
    // The registration order is the run order.
    m_manager->registerCheck(std::make_shared<SRDbIntegrityCheckAliasIntegrity>(dataProvider));
    // A new check needs its own HealthCheckInstanceType value and a check type other than unknown;
    // otherwise registerCheck() throws and this constructor fails with it. The provider is copied
    // in each call, because moving it would leave the next check with a null pointer.
    m_manager->registerCheck(std::make_shared<SRDBIntegrityCheckAssetVariantIntegrity>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRDBIntegrityHealthCheckUnlinkedAlias>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRDBIntegrityMeta>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRDBIntegrityCheckAliasAssetVariant>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRDBIntegrityCheckLocsits>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRDBIntegrityCheckAliasUniqueness>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRAssetIntegrityCheckAlias>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRAssetIntegrityCheckAssetVariant>(dataProvider));
    m_manager->registerCheck(std::make_shared<SRAssetIntegrityCheckMetaAssets>(dataProvider));
    // The catalogue can be moved because no later check uses it. Another check that needs it has
    // to be registered before this line or get a copy here.
    m_manager->registerCheck(
        std::make_shared<SRAssetPreInstallCheckUuidDifferent>(dataProvider, std::move(catalogue)));
}

} // namespace sonorell
