#pragma once

#include "common/models/scene_config/scene_config.h"

#include <QString>

#include <optional>

namespace sonorell {

// Which preset and scene a demo link asks the next selection to start from.
struct DeepLinkResult {
    static DeepLinkResult success(QString presetId, SceneConfigRef scene)
    {
        return { true, std::move(presetId), std::move(scene) };
    }
    static DeepLinkResult nothingToDo() { return { true, std::nullopt, nullptr }; }

    bool done = false;
    std::optional<QString> presetId;
    // Null when the link names no scene or the preset has none that matches.
    SceneConfigRef scene;
};

} // namespace sonorell
