/*
 * Builds one colour entry from a JSON object. Both gradient colours are required and the
 * foreground colour is optional; the digits themselves are not checked here.
 */
#include "common/models/skin_asset/skin_colors.h"

#include "common/models/installed_asset/asset_document.h"

namespace sonorell {

namespace {

constexpr std::string_view kSkinColorsBlock = "colors";

} // namespace

SkinColors::SkinColors(QString color1, QString color2, std::optional<QString> foregroundColor)
    : m_color1(std::move(color1))
    , m_color2(std::move(color2))
    , m_foregroundColor(std::move(foregroundColor))
{
}

SkinColors SkinColors::fromJson(const Json& json)
{
    // valueOrNull turns a missing key into null, which the text check then rejects like a number
    // or a list.
    QString color1 = AssetJson::text(AssetJson::valueOrNull(json, "color1"), "color1", kSkinColorsBlock);
    QString color2 = AssetJson::text(AssetJson::valueOrNull(json, "color2"), "color2", kSkinColorsBlock);
    std::optional<QString> foregroundColor
        = getJsonOptionalField<QString>(json, "foregroundColor", kSkinColorsBlock);
    return SkinColors(std::move(color1), std::move(color2), std::move(foregroundColor));
}

} // namespace sonorell
