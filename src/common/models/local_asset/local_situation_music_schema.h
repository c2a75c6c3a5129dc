#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// The music aliases of one situation of a location. Only the database migration writes entries
// of this kind; the location's mapper never reads them and writes none.
class LocalSituationMusicSchema {
public:
    explicit LocalSituationMusicSchema(QString situation, QStringList aliasProductionCodes = {});

    static DbSchemaRef schema();

    const QString& situation() const { return m_situation; }
    const QStringList& aliasProductionCodes() const { return m_aliasProductionCodes; }
    QStringList& aliasProductionCodes() { return m_aliasProductionCodes; }
    void setSituation(QString situation) { m_situation = std::move(situation); }

    nlohmann::ordered_json toDoc() const;
    static LocalSituationMusicSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    bool operator==(const LocalSituationMusicSchema&) const = default;

private:
    QString m_situation;
    QStringList m_aliasProductionCodes;
};

} // namespace sonorell
