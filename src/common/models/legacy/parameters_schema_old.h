#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>

#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A scene's parameters in the version-4 layout, stored as "ParametersSchema": the scene's globals
// are named by integer alias ids.
class ParametersSchemaOld {
public:
    ParametersSchemaOld(qint64 buttonIndex, QString situation, QString mood, double intensity,
        std::vector<qint64> globalsIndex, double globalsIntensity, std::vector<double> trianglePosition);

    static DbSchemaRef schema();

    qint64 buttonIndex() const { return m_buttonIndex; }
    const QString& situation() const { return m_situation; }
    const QString& mood() const { return m_mood; }
    double intensity() const { return m_intensity; }
    const std::vector<qint64>& globalsIndex() const { return m_globalsIndex; }
    // Chosen for a non-const object, so that ids can be exchanged in place, for example [5, 8] to
    // [5, 9], without rebuilding the parameters.
    std::vector<qint64>& globalsIndex() { return m_globalsIndex; }
    double globalsIntensity() const { return m_globalsIntensity; }
    const std::vector<double>& trianglePosition() const { return m_trianglePosition; }
    std::vector<double>& trianglePosition() { return m_trianglePosition; }

    nlohmann::ordered_json toDoc() const;
    static ParametersSchemaOld fromDoc(const nlohmann::ordered_json& doc);
    OrderedTextMap toMap() const;

private:
    qint64 m_buttonIndex;
    QString m_situation;
    QString m_mood;
    double m_intensity;
    // Holds alias ids, not positions in a list as the name might suggest.
    std::vector<qint64> m_globalsIndex;
    double m_globalsIntensity;
    std::vector<double> m_trianglePosition;
};

} // namespace sonorell
