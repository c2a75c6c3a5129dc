#pragma once

#include "common/utils/enum_support.h"

#include <QString>

namespace sonorell {

// What a health problem is about; a value's text is its name, messages print
// "SRHealthProblemId.x".
SR_ENUM(SRHealthProblemId, unknown, aliasesWithAssetVariantIdIsNull, aliasesWithEmptyName, aliasTagMissing,
    unlinkedAlias, assetVariantFileProblem, assetVariantNotLinked, aliasesOrrinAssetVariantIdMismatch,
    locSitSituationMissing, locSitEntryMissing, propertyNotUnique, emptyLayersList,
    aliasesWithAssetVariantUuidIsNull, orrinAssetVariantProductionCodeNotSet, assetVariantUuidDifferent,
    defaultDisplayNameIsEmpty)
SR_DECLARE_SR_ENUM(SRHealthProblemId)
inline QString asString(SRHealthProblemId id)
{
    return enumValueName(id);
}

} // namespace sonorell
