/*
 * Builds one situation from its element in a location document, reading the name, then the page
 * id, then the layers. A problem with the name is therefore met before one with the layers.
 */
#include "common/models/local_asset/local_situation.h"

#include "common/utils/json_converters/layers_converter.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kLocalSituationBlock = "situation";

} // namespace

LocalSituation::LocalSituation(QString situation, UuidValue pageUuid, std::vector<Layer> layers)
    : m_situation(std::move(situation))
    , m_pageUuid(std::move(pageUuid))
    , m_layers(std::move(layers))
{
}

LocalSituation LocalSituation::fromJson(const Json& json)
{
    QString situation = getJsonField<QString>(json, "situation", kLocalSituationBlock);
    UuidValue pageUuid = getJsonUuidField(json, "pageUuid", kLocalSituationBlock);
    // The name is taken as it stands; LocalAsset::fromJson later checks the whole list for the
    // required ones.
    return LocalSituation(
        std::move(situation), std::move(pageUuid), LayersConverter::readField(json, kLocalSituationBlock));
}

} // namespace sonorell
