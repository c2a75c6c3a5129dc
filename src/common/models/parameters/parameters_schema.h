#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sonorell {

// A scene's parameters inside a stored preset (embedded in the scene).
class ParametersSchema {
public:
    // The texts and lists are taken by value and moved in, so a caller that is done with its own
    // can move them and avoid a copy.
    ParametersSchema(qint64 buttonIndex, QString situation, QString mood, double intensity,
        QStringList globalsProductionCodes, double globalsIntensity, std::vector<double> trianglePosition,
        std::optional<QString> musicAliasProductionCode = std::nullopt);

    static DbSchemaRef schema();

    qint64 buttonIndex() const { return m_buttonIndex; }
    const QString& situation() const { return m_situation; }
    const QString& mood() const { return m_mood; }
    double intensity() const { return m_intensity; }
    const QStringList& globalsProductionCodes() const { return m_globalsProductionCodes; }
    // The two lists have no setters: this overload and the mutable trianglePosition() are the way
    // to change them. The reference ends with the object.
    QStringList& globalsProductionCodes() { return m_globalsProductionCodes; }
    double globalsIntensity() const { return m_globalsIntensity; }
    const std::vector<double>& trianglePosition() const { return m_trianglePosition; }
    std::vector<double>& trianglePosition() { return m_trianglePosition; }
    const std::optional<QString>& musicAliasProductionCode() const { return m_musicAliasProductionCode; }
    void setButtonIndex(qint64 buttonIndex) { m_buttonIndex = buttonIndex; }
    void setSituation(QString situation) { m_situation = std::move(situation); }
    void setMood(QString mood) { m_mood = std::move(mood); }
    void setIntensity(double intensity) { m_intensity = intensity; }
    void setGlobalsIntensity(double globalsIntensity) { m_globalsIntensity = globalsIntensity; }
    void setMusicAliasProductionCode(std::optional<QString> code)
    {
        m_musicAliasProductionCode = std::move(code);
    }

    nlohmann::ordered_json toDoc() const;
    static ParametersSchema fromDoc(const nlohmann::ordered_json& doc);
    OrderedTextMap toMap() const;

private:
    // 64 bits wide, while Parameters holds an int, so a conversion to the model has to keep within
    // the range of int.
    qint64 m_buttonIndex;
    QString m_situation;
    QString m_mood;
    double m_intensity;
    QStringList m_globalsProductionCodes;
    double m_globalsIntensity;
    std::vector<double> m_trianglePosition;
    std::optional<QString> m_musicAliasProductionCode;
};

} // namespace sonorell
