#pragma once

#include "common/json/json_fields.h"
#include "common/models/config/config.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace sonorell {

// The soundboard state a scene stores. Compared by identity.
class Parameters : public Config {
public:
    struct Fields {
        int buttonIndex = 0;
        // The situation's lower-case name.
        QString situation {};
        // "dark", "neutral" or "bright".
        QString mood {};
        double intensity = 0.0;
        QStringList globalsProductionCodes {};
        double globalsIntensity = 0.0;
        // The volume mixer's three weights.
        std::vector<double> trianglePosition {};
        std::optional<QString> musicAliasProductionCode {};
    };

    explicit Parameters(Fields fields)
        : m_fields(std::move(fields))
    {
    }

    int buttonIndex() const { return m_fields.buttonIndex; }
    const QString& situation() const { return m_fields.situation; }
    const QString& mood() const { return m_fields.mood; }
    double intensity() const { return m_fields.intensity; }
    const QStringList& globalsProductionCodes() const { return m_fields.globalsProductionCodes; }
    double globalsIntensity() const { return m_fields.globalsIntensity; }
    const std::vector<double>& trianglePosition() const { return m_fields.trianglePosition; }
    const std::optional<QString>& musicAliasProductionCode() const
    {
        return m_fields.musicAliasProductionCode;
    }
    const Fields& fields() const { return m_fields; }

    // Reals must be JSON reals (1.0; the integer 1 is refused). Errors pass unwrapped: the scene
    // reader wraps them.
    static Parameters fromJson(const Json& json);
    // Every key in field order; reals are written with a fraction part.
    Json toJson() const;

    // A copy with new lists holding the same values.
    Parameters copyWith() const;

    // "Parameters(buttonIndex: 3, situation: relaxed, ..., musicAliasProductionCode: null)".
    QString toString() const;

private:
    Fields m_fields;
};

} // namespace sonorell
