/*
 * Supplies the default special buttons from a single list.
 */
#include "common/models/special_config/constants_global.h"

namespace sonorell {

const std::vector<SpecialConfigRef>& ConstantsGlobal::defaultSpecial()
{
    // Copies of the list share these const objects, so the defaults of two presets compare equal
    // by identity.
    static const std::vector<SpecialConfigRef> specials {
        std::make_shared<const SpecialConfig>(QStringLiteral("XLNV02-A1"), SpecialType::winCombat),
        std::make_shared<const SpecialConfig>(QStringLiteral("RWKC05-A1"), SpecialType::loseCombat)
    };
    return specials;
}

} // namespace sonorell
