/*
 * Builds the four target curves from a document, from defaults or from given formulas, and writes
 * them back. Reading and writing use the same four keys, so a key changed on one side has to
 * change on the other.
 */
#include "common/models/target_curves/target_curves.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr const char* kTargetCurvesBlock = "targetCurves";

// Fetches the object under the key and leaves its content to Formula, so this code knows nothing
// of a curve's inner fields.
Formula curve(const Json& json, const char* key)
{
    return Formula::fromJson(getJsonObjectField(json, key, kTargetCurvesBlock));
}

} // namespace

// All four parameters have the same type, so a swapped pair would compile and exchange two curves
// unnoticed.
TargetCurves::TargetCurves(Formula music, Formula combatMusic, Formula locals, Formula globals)
    : m_music(std::move(music))
    , m_combatMusic(std::move(combatMusic))
    , m_locals(std::move(locals))
    , m_globals(std::move(globals))
{
}

TargetCurves TargetCurves::fromJson(const Json& json)
{
    // Named locals keep the read order: the first missing or broken curve ends the read.
    Formula music = curve(json, "music");
    Formula combatMusic = curve(json, "combatMusic");
    Formula locals = curve(json, "locals");
    Formula globals = curve(json, "globals");
    return TargetCurves(std::move(music), std::move(combatMusic), std::move(locals), std::move(globals));
}

TargetCurves TargetCurves::defaults()
{
    return TargetCurves(Formula::defaults(), Formula::defaults(), Formula::defaults(), Formula::defaults());
}

Json TargetCurves::toJson() const
{
    Json json = Json::object();
    json["music"] = m_music.toJson();
    json["combatMusic"] = m_combatMusic.toJson();
    json["locals"] = m_locals.toJson();
    json["globals"] = m_globals.toJson();
    return json;
}

} // namespace sonorell
