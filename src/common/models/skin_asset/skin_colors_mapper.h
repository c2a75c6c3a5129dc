/*
 * Converts single colour entries; SkinAssetMapper holds one such mapper and applies it to whole
 * lists.
 */
#pragma once

#include "common/models/i_mapper.h"
#include "common/models/skin_asset/color_schema.h"
#include "common/models/skin_asset/skin_colors.h"

namespace sonorell {

class SkinColorsMapper : public IMapper<SkinColors, ColorSchema> {
public:
    SkinColors mapToA(const ColorSchema& schema) const override;
    ColorSchema mapToB(const SkinColors& colors) const override;
};

} // namespace sonorell
