#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The stored density level of a sound, embedded in its level list; the density as its name.
class SoundDensityLevelSchema {
public:
    SoundDensityLevelSchema(QString density, QString pageUuid);

    static DbSchemaRef schema();

    const QString& density() const { return m_density; }
    const QString& pageUuid() const { return m_pageUuid; }
    void setDensity(QString density) { m_density = std::move(density); }
    void setPageUuid(QString pageUuid) { m_pageUuid = std::move(pageUuid); }

    nlohmann::ordered_json toDoc() const;
    static SoundDensityLevelSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    bool operator==(const SoundDensityLevelSchema&) const = default;

private:
    QString m_density;
    QString m_pageUuid;
};

} // namespace sonorell
