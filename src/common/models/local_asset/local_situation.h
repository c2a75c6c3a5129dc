#pragma once

#include "common/json/json_fields.h"
#include "common/models/layer/layer.h"
#include "common/utils/uuid_value.h"

#include <QString>

#include <vector>

namespace sonorell {

// One situation of a location: its name and the engine page, with its layers, that plays in it.
// Immutable.
class LocalSituation {
public:
    LocalSituation(QString situation, UuidValue pageUuid, std::vector<Layer> layers);

    // One element of "situations" (block "situation").
    static LocalSituation fromJson(const Json& json);

    const QString& situation() const { return m_situation; }
    // Lower case.
    const UuidValue& pageUuid() const { return m_pageUuid; }
    // In ascending slot order.
    const std::vector<Layer>& layers() const { return m_layers; }

    bool operator==(const LocalSituation&) const = default;

private:
    QString m_situation;
    UuidValue m_pageUuid;
    std::vector<Layer> m_layers;
};

} // namespace sonorell
