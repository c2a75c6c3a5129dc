/*
 * Copies colour entries one to one; an absent foreground colour stays absent in both directions.
 */
#include "common/models/skin_asset/skin_colors_mapper.h"

namespace sonorell {

SkinColors SkinColorsMapper::mapToA(const ColorSchema& schema) const
{
    return SkinColors(schema.color1(), schema.color2(), schema.foregroundColor());
}

ColorSchema SkinColorsMapper::mapToB(const SkinColors& colors) const
{
    return ColorSchema(colors.color1(), colors.color2(), colors.foregroundColor());
}

} // namespace sonorell
