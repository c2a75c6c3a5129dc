#pragma once

#include "common/models/formula/formula_schema.h"
#include "common/persistence/db_schema_ref.h"
#include "common/utils/text_forms.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace sonorell {

// The stored layer, embedded in the layer lists of the global, music and location assets.
class LayerSchema {
public:
    static constexpr double kDefaultBalancerIncludeFactor = 1.0;

    // A property left out takes its declared default (balancerIncludeFactor) or stays absent.
    explicit LayerSchema(std::optional<double> initialVolume = std::nullopt,
        std::optional<std::int64_t> layer = std::nullopt, std::optional<FormulaSchema> formula = std::nullopt,
        std::optional<double> balancerIncludeFactor = std::nullopt,
        std::vector<double> balancerIncludeFactors = {});

    static DbSchemaRef schema();

    std::optional<double> initialVolume() const { return m_initialVolume; }
    std::optional<std::int64_t> layer() const { return m_layer; }
    const std::optional<FormulaSchema>& formula() const { return m_formula; }
    double balancerIncludeFactor() const { return m_balancerIncludeFactor; }
    const std::vector<double>& balancerIncludeFactors() const { return m_balancerIncludeFactors; }
    std::vector<double>& balancerIncludeFactors() { return m_balancerIncludeFactors; }
    void setInitialVolume(std::optional<double> initialVolume) { m_initialVolume = initialVolume; }
    void setLayer(std::optional<std::int64_t> layer) { m_layer = layer; }
    void setFormula(std::optional<FormulaSchema> formula) { m_formula = std::move(formula); }
    void setBalancerIncludeFactor(double factor) { m_balancerIncludeFactor = factor; }
    void setBalancerIncludeFactors(std::vector<double> factors)
    {
        m_balancerIncludeFactors = std::move(factors);
    }

    nlohmann::ordered_json toDoc() const;
    static LayerSchema fromDoc(const nlohmann::ordered_json& doc);
    // For the database dump and the developer's database browser; "formula" holds the formula's
    // own map, or null.
    OrderedTextMap toMap() const;

    bool operator==(const LayerSchema&) const = default;

private:
    std::optional<double> m_initialVolume;
    std::optional<std::int64_t> m_layer;
    std::optional<FormulaSchema> m_formula;
    double m_balancerIncludeFactor;
    std::vector<double> m_balancerIncludeFactors;
};

} // namespace sonorell
