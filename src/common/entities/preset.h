#pragma once

#include "common/models/preset_data/preset_data.h"
#include "common/models/universe/universe.h"

#include <QString>

#include <optional>
#include <vector>

namespace sonorell {

// A preset as the soundboard plays it: its data and the universe it was loaded for. Equal when
// the data are equal; the universe takes no part. Immutable.
class Preset {
public:
    static constexpr const char* kTypeName = "Preset";

    // What copyWith replaces. With `data` given every other member is ignored.
    struct Changes {
        std::optional<PresetData> data {};
        std::optional<int> defaultLocalButtonInt {};
        std::optional<std::vector<GlobalConfig>> globals {};
        std::optional<UuidValue> id {};
        std::optional<std::vector<LocalConfig>> locals {};
        // The new display name.
        std::optional<QString> newPresetName {};
        std::optional<std::vector<SceneConfigRef>> scenes {};
        std::optional<QString> soundPanelName {};
        std::optional<std::vector<SoundConfig>> sounds {};
    };

    explicit Preset(PresetData data, std::optional<Universe> universe = std::nullopt);

    const PresetData& data() const { return m_data; }
    const std::vector<SceneConfigRef>& scenes() const { return m_data.scenes(); }
    // The category tag, capitalised, is "Factory"; a missing tag is reported and counts as none.
    bool isFactory() const;
    // Whether a category tag's value makes a preset a factory preset.
    static bool isFactoryCategory(const QString& category);
    // The stored universe, else one made from the tags with the universe tag's value as its name
    // (a missing universe tag is reported).
    Universe universe() const;
    const std::optional<Universe>& storedUniverse() const { return m_universe; }
    // The first special button of that kind; null when there is none.
    SpecialConfigRef winCombat() const;
    SpecialConfigRef loseCombat() const;

    Preset copyWith(const Changes& changes) const;
    // `other`'s content under this preset's identity: its copy with this id in lower case.
    Preset overWriteWith(const Preset& other) const;

    QString toString() const;

    friend bool operator==(const Preset& a, const Preset& b) { return a.m_data == b.m_data; }

private:
    SpecialConfigRef firstSpecial(SpecialType type) const;

    PresetData m_data;
    std::optional<Universe> m_universe;
};

} // namespace sonorell
