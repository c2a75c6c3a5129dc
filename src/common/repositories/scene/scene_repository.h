#pragma once

#include "common/repositories/scene/i_scene_repository.h"

#include <optional>

namespace sonorell {

class DbPresetDataDataprovider;

// Scenes live only inside the preset records; user preset files are never touched here. A change
// works on a copy of the list and then refills the kept list, which the stream carries.
class SceneRepository : public ISceneRepository {
public:
    static constexpr const char* kTypeName = "SceneRepository";

    explicit SceneRepository(std::shared_ptr<DbPresetDataDataprovider> dataProvider);

    QCoro::Task<std::shared_ptr<const SceneList>> load(Preset preset) override;
    QCoro::Task<std::shared_ptr<const SceneList>> loadCurrentScenes() override;
    std::optional<Preset> preset() const override { return m_preset; }
    std::shared_ptr<const SceneList> scenes() const override { return m_scenes; }
    QCoro::Task<SceneConfigRef> create(SceneConfigRef scene) override;
    QCoro::Task<void> update(SceneConfigRef scene) override;
    QCoro::Task<void> deleteScene(SceneConfigRef scene) override;
    QCoro::Task<void> reOrder(SceneConfigRef scene, int oldIndex, int newIndex) override;

private:
    // Renumbers the copy, refills the kept list with it, publishes and starts the write-back.
    void commit(SceneList changed);
    void startWriteBack();

    std::shared_ptr<DbPresetDataDataprovider> m_dataProvider;
    std::optional<Preset> m_preset;
    std::shared_ptr<SceneList> m_scenes = std::make_shared<SceneList>();
};

} // namespace sonorell
