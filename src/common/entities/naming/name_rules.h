#pragma once

#include "common/entities/preset.h"
#include "common/models/scene_config/scene_config.h"
#include "common/utils/uuid_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sonorell {

// The name a new preset starts with: the part of `name` before its first "#", trimmed, then " #"
// and the number of presets whose display name begins with it (exact case), also when that is 0.
QString generateName(const std::vector<Preset>& presets, const QString& name);

// A proposal for a name the existing names may already hold: the part of `name` before its first
// "#", trimmed, then " #" and the number of existing names with that part equal ignoring case,
// when there are any. The proposal itself may be in use.
QString generateUniqueName(const QStringList& existingNames, const QString& name);

// Whether the trimmed text equals one of the names, ignoring case.
bool isNameInUse(const QStringList& names, const QString& text);

// What a preset name typed exactly as `text` (untrimmed, exact case) would meet.
struct PresetNameCheck {
    // The first preset with that display name; saving under the name overwrites it.
    std::optional<Preset> presetToOverwrite;
    // Some preset with that display name is a factory preset, which is never overwritten.
    bool isFactoryName = false;

    // Saving is possible: a name that is not blank and not a factory preset's.
    bool allowsSave(const QString& text) const { return !text.trimmed().isEmpty() && !isFactoryName; }
};

PresetNameCheck checkPresetName(const std::vector<Preset>& presets, const QString& text);

// The three scene naming dialogs differ only in their message and in whether one scene is exempt.
enum class SceneNaming { create, rename, overwrite };

// The first "Scene #n" from n = count + 1 on that no scene is called exactly.
QString defaultSceneName(const std::vector<SceneConfigRef>& scenes);

// The clash message for the trimmed `text`, empty when there is none; the scene with `editedId`
// never clashes. An empty text gives no message.
QString sceneNameError(SceneNaming naming, const std::vector<SceneConfigRef>& scenes, const QString& text,
    const std::optional<UuidValue>& editedId = std::nullopt);
// The message of a clash in the dialog of that naming.
QString sceneNameInUseMessage(SceneNaming naming);

} // namespace sonorell
