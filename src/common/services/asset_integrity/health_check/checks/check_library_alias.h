#pragma once

#include "common/models/alias/alias_model.h"

#include <vector>

namespace sonorell {

class SRIHealthCheckResult;

// Rules on alias models shared by the database checks and the install checks. Each rule adds its
// problems to the result and gives back the models it found; an install check runs them on a
// list of one.
class CheckLibraryAlias {
public:
    // The built-in skin's alias name; it belongs to no universe.
    static constexpr const char* kDefaultSkinName = "Default-Abo-Skin";

    // Models named "": one `aliasesWithEmptyName` problem for all of them.
    static std::vector<AliasModel> checkEmptyAliasName(
        const std::vector<AliasModel>& aliasModels, SRIHealthCheckResult& result);
    // Models with an empty asset variant production code: one `aliasesWithAssetVariantIdIsNull`.
    static std::vector<AliasModel> checkAssetVariantIdIsNull(
        const std::vector<AliasModel>& aliasModels, SRIHealthCheckResult& result);
    // Models missing the universe tag their kind needs, or the alias production code tag: one
    // `aliasTagMissing` per missing tag.
    static std::vector<AliasModel> checkAliasTags(
        const std::vector<AliasModel>& aliasModels, SRIHealthCheckResult& result);
};

} // namespace sonorell
