/*
 * Keeps the four values of a private alias as given and writes them out as one JSON object,
 * without checking or changing them on the way.
 */
#include "common/models/alias/local_install_alias_model.h"

#include "common/models/json_write.h"
#include "common/models/meta/meta_json.h"

namespace sonorell {

LocalInstallAliasModel::LocalInstallAliasModel(
    QString assetVariantProductionCode, QString name, QStringList tags, std::optional<QString> comment)
    : m_assetVariantProductionCode(std::move(assetVariantProductionCode))
    , m_name(std::move(name))
    , m_tags(std::move(tags))
    , m_comment(std::move(comment))
{
}

Json LocalInstallAliasModel::toJson() const
{
    Json json = Json::object();
    json["assetVariantProductionCode"] = jsonString(m_assetVariantProductionCode);
    json["name"] = jsonString(m_name);
    json["tags"] = JsonWrite::textList(m_tags);
    // The key is written even when no comment is set, so the object has the same four keys for
    // each model.
    json["comment"] = MetaJson::textOrNull(m_comment);
    return json;
}

} // namespace sonorell
