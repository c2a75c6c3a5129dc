#pragma once

#include "common/entities/preset.h"

#include <QString>

#include <optional>

namespace sonorell {

// The stored preset and the one being edited. Equal over all four fields, so that the holder
// never publishes a state equal to the current one (an error shown once is not shown again).
class EditModeState {
public:
    static constexpr const char* kTypeName = "EditModeState";

    // What copyWith replaces; what is not given stays.
    struct Changes {
        std::optional<bool> isEditMode {};
        std::optional<QString> errorMsg {};
        std::optional<Preset> oldPreset {};
        std::optional<Preset> newPreset {};
    };

    EditModeState copyWith(const Changes& changes) const;

    // The edited preset differs from the stored one (by preset data equality: the locations page
    // name, the special buttons and the tags do not count).
    bool isDirty() const { return oldPreset != newPreset; }

    QString toString() const;

    friend bool operator==(const EditModeState& a, const EditModeState& b) = default;

    bool isEditMode = false;
    // The text of the last error of a handler.
    std::optional<QString> errorMsg;
    std::optional<Preset> oldPreset;
    std::optional<Preset> newPreset;
};

} // namespace sonorell
