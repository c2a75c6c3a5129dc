#pragma once

#include "common/services/asset_integrity/doctor/remedies/sr_remedy_base.h"
#include "common/models/asset_variant/asset_variant.h"

namespace sonorell {

// Deletes the records of the variants a problem names, by kind and UUID.
class SRRemedyDeleteAssetVariant : public SRRemedyBase {
public:
    explicit SRRemedyDeleteAssetVariant(std::shared_ptr<SRIHealthCheckDataProvider> dataProvider);

    // `resolved` only when the problem's variant data named a variant whose record it could delete
    // (one with a UUID, of a kind with records of its own); a record already gone counts as deleted.
    // Anything else (an alias list, no data) changes nothing and stays `unresolved`.
    QCoro::Task<SRRemedyResult> cure(std::shared_ptr<SRIHealthProblem> problem) override;

private:
    // False when the variant has no UUID or its kind is not one of the six stored kinds.
    QCoro::Task<bool> deleteRecord(std::shared_ptr<const AssetVariant> variant);
};

} // namespace sonorell
