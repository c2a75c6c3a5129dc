#pragma once

#include "common/repositories/situation/i_situation_repository.h"

#include <array>

namespace sonorell {

// Held in memory for the whole run; nothing is stored. Content also knows a fourth situation,
// "sinister", which the soundboard never selects: here it is a name like any unknown one.
class SituationRepository : public ISituationRepository {
public:
    static constexpr const char* kTypeName = "SituationRepository";

    SituationRepository();

    void apply(const std::vector<SituationMappingConfigRef>& mappings) override;
    SituationRef situationWithId(const QString& name) const override;
    SituationRef situationAtButtonIndex(int index) const override;
    int buttonIndexForSituationId(const QString& name) const override;
    int buttonIndexForSituation(const Situation& situation) const override;

    // The label a situation has before any preset renames it: "Relaxed", "Suspense" or "Action"
    // for the id texts "relaxed", "mystical" and "combat"; "Relaxed" for any other text.
    static QString builtInLabel(const QString& situationId);

private:
    // Relaxed "Relaxed", mystical "Suspense", combat "Action".
    static const SituationMappingConfig& builtInNaming();
    std::shared_ptr<Situation> situation(SituationId id) const;

    // In button order: relaxed, combat, mystical.
    std::array<std::shared_ptr<Situation>, 3> m_buttons;
};

} // namespace sonorell
