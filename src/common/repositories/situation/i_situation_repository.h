#pragma once

#include "common/models/situation/situation.h"
#include "common/models/situation_mapping_config/situation_mapping_config.h"

#include <QString>

#include <memory>
#include <vector>

namespace sonorell {

// Handed out as the repository's own objects, so a label changed by apply shows through every
// reference already given out.
using SituationRef = std::shared_ptr<const Situation>;

// The three situations of the soundboard, their engine values, the order of the situation
// buttons and the labels the selected preset gives them.
class ISituationRepository {
public:
    static constexpr const char* kTypeName = "ISituationRepository";

    virtual ~ISituationRepository() = default;

    // Labels from the first mapping, or the built-in ones when there is none; an empty text in
    // the mapping gives that situation its built-in label.
    virtual void apply(const std::vector<SituationMappingConfigRef>& mappings) = 0;
    // By a lower-case name of the name table; any other name gives relaxed.
    virtual SituationRef situationWithId(const QString& name) const = 0;
    // 0 relaxed, 1 combat, 2 mystical; any other index gives relaxed.
    virtual SituationRef situationAtButtonIndex(int index) const = 0;
    // The button of the situation that situationWithId gives for the name.
    virtual int buttonIndexForSituationId(const QString& name) const = 0;
    // The button whose situation has the same id text; -1 when there is none.
    virtual int buttonIndexForSituation(const Situation& situation) const = 0;
};

} // namespace sonorell
