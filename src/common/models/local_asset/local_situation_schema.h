/*
 * Holds one situation as it lies in the database, with the page id as text and the layers in their
 * stored form. It can be changed in place, and a location embeds a list of these.
 */
#pragma once

#include "common/models/layer/layer_schema.h"
#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored situation of a location, embedded in its situation list.
class LocalSituationSchema {
public:
    LocalSituationSchema(QString situation, QString pageUuid, std::vector<LayerSchema> layers = {});

    static DbSchemaRef schema();

    const QString& situation() const { return m_situation; }
    const QString& pageUuid() const { return m_pageUuid; }
    const std::vector<LayerSchema>& layers() const { return m_layers; }
    // Changes made through this reference alter the stored situation directly, without any check
    // of the layers.
    std::vector<LayerSchema>& layers() { return m_layers; }
    void setSituation(QString situation) { m_situation = std::move(situation); }
    void setPageUuid(QString pageUuid) { m_pageUuid = std::move(pageUuid); }

    nlohmann::ordered_json toDoc() const;
    static LocalSituationSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    bool operator==(const LocalSituationSchema&) const = default;

private:
    QString m_situation;
    // The mapper fills this from a UuidValue, but setPageUuid takes any text and leaves its letter
    // case alone.
    QString m_pageUuid;
    std::vector<LayerSchema> m_layers;
};

} // namespace sonorell
