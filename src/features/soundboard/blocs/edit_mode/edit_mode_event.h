#pragma once

#include "common/blocs/selection_manager/selection_manager_state.h"
#include "common/entities/preset.h"
#include "common/entities/skin.h"

#include <QString>

#include <optional>
#include <variant>

namespace sonorell {

// Which buttons a slot event is about: `main` the location buttons, `sound` the sound buttons.
enum class PanelType { main, sound };

// Enters edit mode, or leaves it (asking first when there are unsaved changes).
class EditModeSet {
public:
    static constexpr const char* kTypeName = "EditModeSet";
};

class EditModeSavePressed {
public:
    static constexpr const char* kTypeName = "EditModeSavePressed";
};

// The user chose to save as a new preset: opens the save-as dialog.
class EditModeNewPresetAdded {
public:
    static constexpr const char* kTypeName = "EditModeNewPresetAdded";
};

// From the save-as dialog: save the edited preset under `name`, over `presetToOverwrite` when given.
class EditModeNewPresetSaved {
public:
    static constexpr const char* kTypeName = "EditModeNewPresetSaved";
    EditModeNewPresetSaved(QString name, std::optional<Preset> presetToOverwrite = std::nullopt)
        : name(std::move(name))
        , presetToOverwrite(std::move(presetToOverwrite))
    {
    }

    QString name;
    std::optional<Preset> presetToOverwrite;
};

class EditModeSlotRemoved {
public:
    static constexpr const char* kTypeName = "EditModeSlotRemoved";
    EditModeSlotRemoved(PanelType panel, int buttonIndex)
        : panel(panel)
        , buttonIndex(buttonIndex)
    {
    }

    PanelType panel;
    int buttonIndex;
};

// Puts the catalogue entry at `catalogueIndex` (a position in the holder's sorted catalogue) on
// a button.
class EditModeSlotSelected {
public:
    static constexpr const char* kTypeName = "EditModeSlotSelected";

    static EditModeSlotSelected main(int catalogueIndex, int buttonIndex)
    {
        return EditModeSlotSelected(PanelType::main, buttonIndex, catalogueIndex);
    }
    static EditModeSlotSelected sound(int catalogueIndex, int buttonIndex)
    {
        return EditModeSlotSelected(PanelType::sound, buttonIndex, catalogueIndex);
    }

    PanelType panel;
    int buttonIndex;
    int catalogueIndex;

private:
    EditModeSlotSelected(PanelType panel, int buttonIndex, int catalogueIndex)
        : panel(panel)
        , buttonIndex(buttonIndex)
        , catalogueIndex(catalogueIndex)
    {
    }
};

class EditModeSoundPanelRenamed {
public:
    static constexpr const char* kTypeName = "EditModeSoundPanelRenamed";
    explicit EditModeSoundPanelRenamed(QString name)
        : name(std::move(name))
    {
    }

    QString name;
};

// Added by the holder for each selection of the selection manager.
class EditModePresetSelected {
public:
    static constexpr const char* kTypeName = "EditModePresetSelected";
    explicit EditModePresetSelected(SelectionManagerSelectedState state)
        : state(std::move(state))
    {
    }

    SelectionManagerSelectedState state;
};

// None for the default skin.
class EditModeSkinSelected {
public:
    static constexpr const char* kTypeName = "EditModeSkinSelected";
    explicit EditModeSkinSelected(std::optional<Skin> skin)
        : skin(std::move(skin))
    {
    }

    std::optional<Skin> skin;
};

using EditModeEvents = std::variant<EditModeSet, EditModeSavePressed, EditModeNewPresetAdded,
    EditModeNewPresetSaved, EditModeSlotRemoved, EditModeSlotSelected, EditModeSoundPanelRenamed,
    EditModePresetSelected, EditModeSkinSelected>;

} // namespace sonorell
