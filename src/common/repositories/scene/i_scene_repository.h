#pragma once

#include "common/entities/preset.h"
#include "common/models/scene_config/scene_config.h"
#include "common/repositories/reactive.h"

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

using SceneList = std::vector<SceneConfigRef>;

// The scenes of the loaded preset, numbered 1, 2, 3 ... in list order after every change here.
// Each change publishes the kept list and then writes it into the preset's record without waiting
// for the write; a failed write reaches the central exception handler. Scenes match by id.
class ISceneRepository : public Reactive<SceneList> {
public:
    static constexpr const char* kTypeName = "ISceneRepository";

    // Remembers the preset and takes the scenes of its record as stored, publishing them. Without
    // a record: a new empty list, with the kept list and the stream left as they were.
    virtual QCoro::Task<std::shared_ptr<const SceneList>> load(Preset preset) = 0;
    virtual QCoro::Task<std::shared_ptr<const SceneList>> loadCurrentScenes() = 0;
    // The preset last given to load, also one without a record; none before the first load.
    virtual std::optional<Preset> preset() const = 0;
    // The kept list itself: later changes show through it.
    virtual std::shared_ptr<const SceneList> scenes() const = 0;
    // Appends the scene; gives it as kept, with its position.
    virtual QCoro::Task<SceneConfigRef> create(SceneConfigRef scene) = 0;
    // Replaces the scene with the same id in its place; an id not in the list is an error.
    virtual QCoro::Task<void> update(SceneConfigRef scene) = 0;
    virtual QCoro::Task<void> deleteScene(SceneConfigRef scene) = 0;
    // Nothing happens unless oldIndex is the scene's index.
    virtual QCoro::Task<void> reOrder(SceneConfigRef scene, int oldIndex, int newIndex) = 0;
};

} // namespace sonorell
