/*
 * Wires the doctor to its remedies, which all get the same data provider. Their order matters:
 * where several remedies name the same problem id, the doctor tries them in the order given here
 * and stops at the first that resolves it.
 */
#include "common/services/asset_integrity/doctor/sr_doctor_factory.h"

#include "common/services/asset_integrity/doctor/remedies/sr_remedy_default_display_name_is_empty.h"
#include "common/services/asset_integrity/doctor/remedies/sr_remedy_delete_alias.h"
#include "common/services/asset_integrity/doctor/remedies/sr_remedy_delete_asset_variant.h"
#include "common/services/asset_integrity/doctor/sr_doctor.h"
#include "utils/service_locator/service_locator.h"

namespace sonorell {

SRDoctorFactory::SRDoctorFactory(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : m_doctor(std::make_shared<SRDoctor>())
{
    // The locator gets the same object that the remedies are added to below, not a finished copy.
    ServiceLocator::instance().registerSingleton<SRIDoctor>(m_doctor);
    m_doctor->registerRemedy(std::make_shared<SRRemedyDeleteAssetVariant>(dataProvider));
    m_doctor->registerRemedy(std::make_shared<SRRemedyDefaultDisplayNameIsEmpty>(dataProvider));
    m_doctor->registerRemedy(std::make_shared<SRRemedyDeleteAlias>(dataProvider));
}

} // namespace sonorell
