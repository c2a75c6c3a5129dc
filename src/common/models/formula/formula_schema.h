#pragma once

#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace sonorell {

// The stored formula, embedded in a layer or a target curve. The constants are two parallel
// lists: the name at a position names the value at the same position.
class FormulaSchema {
public:
    static constexpr double kDefaultInitialVolume = 1.0;
    static constexpr double kDefaultMoodFactor = 1.0;

    // A property left out (nullopt) takes its declared default.
    explicit FormulaSchema(QString type, std::optional<double> initialVolume = std::nullopt,
        std::optional<double> moodFactor = std::nullopt, std::vector<double> moodFactors = {},
        QStringList constantNames = {}, std::vector<double> constantValues = {});

    static DbSchemaRef schema();

    double initialVolume() const { return m_initialVolume; }
    const QString& type() const { return m_type; }
    double moodFactor() const { return m_moodFactor; }
    const std::vector<double>& moodFactors() const { return m_moodFactors; }
    std::vector<double>& moodFactors() { return m_moodFactors; }
    const QStringList& constantNames() const { return m_constantNames; }
    QStringList& constantNames() { return m_constantNames; }
    const std::vector<double>& constantValues() const { return m_constantValues; }
    std::vector<double>& constantValues() { return m_constantValues; }
    void setInitialVolume(double initialVolume) { m_initialVolume = initialVolume; }
    void setType(QString type) { m_type = std::move(type); }
    void setMoodFactor(double moodFactor) { m_moodFactor = moodFactor; }
    void setMoodFactors(std::vector<double> moodFactors) { m_moodFactors = std::move(moodFactors); }
    void setConstantNames(QStringList constantNames) { m_constantNames = std::move(constantNames); }
    void setConstantValues(std::vector<double> constantValues)
    {
        m_constantValues = std::move(constantValues);
    }

    nlohmann::ordered_json toDoc() const;
    static FormulaSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser.
    OrderedTextMap toMap() const;

    bool operator==(const FormulaSchema&) const = default;

private:
    double m_initialVolume;
    QString m_type;
    double m_moodFactor;
    std::vector<double> m_moodFactors;
    QStringList m_constantNames;
    std::vector<double> m_constantValues;
};

// A list of doubles as the maps of toMap hold it.
QVariantList toVariantList(const std::vector<double>& values);

} // namespace sonorell
