/*
 * Keeps the four target curves as optional formula records, so a set can be partly filled and
 * completed through the setters. The stored form allows gaps that the model does not:
 * TargetCurvesMapper throws if any curve is still absent.
 */
#pragma once

#include "common/models/formula/formula_schema.h"
#include "common/persistence/db_schema_ref.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace sonorell {

// The stored target curves, embedded in the stored configuration; every curve optional.
class TargetCurvesSchema {
public:
    // With every argument defaulted this is also the default constructor, giving four absent
    // curves. Being explicit, it keeps a lone formula from silently turning into a set with only
    // music.
    explicit TargetCurvesSchema(std::optional<FormulaSchema> music = std::nullopt,
        std::optional<FormulaSchema> combatMusic = std::nullopt,
        std::optional<FormulaSchema> locals = std::nullopt,
        std::optional<FormulaSchema> globals = std::nullopt);

    static DbSchemaRef schema();

    const std::optional<FormulaSchema>& music() const { return m_music; }
    const std::optional<FormulaSchema>& combatMusic() const { return m_combatMusic; }
    const std::optional<FormulaSchema>& locals() const { return m_locals; }
    const std::optional<FormulaSchema>& globals() const { return m_globals; }
    // Passing std::nullopt to a setter removes the curve.
    void setMusic(std::optional<FormulaSchema> music) { m_music = std::move(music); }
    void setCombatMusic(std::optional<FormulaSchema> combatMusic) { m_combatMusic = std::move(combatMusic); }
    void setLocals(std::optional<FormulaSchema> locals) { m_locals = std::move(locals); }
    void setGlobals(std::optional<FormulaSchema> globals) { m_globals = std::move(globals); }

    nlohmann::ordered_json toDoc() const;
    static TargetCurvesSchema fromDoc(const nlohmann::ordered_json& doc);

    // Two absent curves count as equal, while an absent one differs from any present one.
    bool operator==(const TargetCurvesSchema&) const = default;

private:
    std::optional<FormulaSchema> m_music;
    std::optional<FormulaSchema> m_combatMusic;
    std::optional<FormulaSchema> m_locals;
    std::optional<FormulaSchema> m_globals;
};

} // namespace sonorell
