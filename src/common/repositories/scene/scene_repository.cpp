#include "common/repositories/scene/scene_repository.h"

#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "utils/bloc/next_turn.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

namespace {

std::ptrdiff_t indexOf(const SceneList& scenes, const UuidValue& id)
{
    const auto found = std::find_if(
        scenes.begin(), scenes.end(), [&](const SceneConfigRef& kept) { return kept->id() == id; });
    return found == scenes.end() ? -1 : found - scenes.begin();
}

void removeAll(SceneList& scenes, const UuidValue& id)
{
    std::erase_if(scenes, [&](const SceneConfigRef& kept) { return kept->id() == id; });
}

// A copy carrying the new position and nothing else new: renumbering is not a change of the
// scene, so its time of last change stays (the scene list shows it as "Saved on").
SceneConfigRef withPosition(const SceneConfig& scene, int listPosition)
{
    return std::make_shared<const SceneConfig>(
        scene.id(), scene.name(), listPosition, scene.parameters(), scene.updatedTime());
}

// The preset's data with the scenes as they stand now, written on a later turn: the change
// completes before the database write. Nothing of the repository is touched then.
QCoro::Task<void> writeBack(std::shared_ptr<DbPresetDataDataprovider> dataProvider,
    std::optional<PresetData> presetData, SceneList scenes)
{
    co_await nextTurn();
    try {
        if (!presetData) {
            throw SRException(QStringLiteral("No preset loaded to write scenes into"));
        }
        // Built outside the co_await: GCC 12 destroys temporaries of a co_await operand twice.
        PresetData withScenes = presetData->copyWith({ .scenes = scenes });
        co_await dataProvider->update(presetData->uuid().uuid(), std::move(withScenes));
    } catch (...) {
        throw SRWrappedException(std::current_exception(), Util::currentStackText(), QString(),
            presetData ? QVariant(jsonText(presetData->toJson())) : QVariant());
    }
}

} // namespace

SceneRepository::SceneRepository(std::shared_ptr<DbPresetDataDataprovider> dataProvider)
    : m_dataProvider(std::move(dataProvider))
{
}

QCoro::Task<std::shared_ptr<const SceneList>> SceneRepository::load(Preset preset)
{
    const QString id = preset.data().uuid().uuid();
    m_preset = std::move(preset);
    const std::optional<PresetData> record = co_await m_dataProvider->read(id);
    if (!record) {
        Logger().warning(LogModule::scene, QStringLiteral("presetData == null"));
        co_return std::make_shared<const SceneList>();
    }
    SceneList scenes;
    for (const SceneConfigRef& scene : record->scenes()) {
        scenes.push_back(std::make_shared<const SceneConfig>(*scene));
    }
    *m_scenes = std::move(scenes);
    notifyListeners(m_scenes);
    // A copy: QCoro moves from a member named in co_return.
    co_return std::shared_ptr<const SceneList>(m_scenes);
}

QCoro::Task<std::shared_ptr<const SceneList>> SceneRepository::loadCurrentScenes()
{
    // A copy: QCoro moves from a member named in co_return.
    co_return std::shared_ptr<const SceneList>(m_scenes);
}

void SceneRepository::commit(SceneList changed)
{
    for (std::size_t i = 0; i < changed.size(); ++i) {
        changed[i] = withPosition(*changed[i], static_cast<int>(i) + 1);
    }
    // The list object stays: listeners and callers hold it.
    *m_scenes = std::move(changed);
    notifyListeners(m_scenes);
    startWriteBack();
}

void SceneRepository::startWriteBack()
{
    std::optional<PresetData> presetData;
    if (m_preset) {
        presetData = m_preset->data();
    }
    // The scenes are taken now, not when the write runs: a preset loaded in between must not
    // receive the scenes of this one.
    startDetached(writeBack(m_dataProvider, std::move(presetData), *m_scenes));
}

QCoro::Task<SceneConfigRef> SceneRepository::create(SceneConfigRef scene)
{
    SceneList changed = *m_scenes;
    changed.push_back(std::move(scene));
    const std::size_t appended = changed.size() - 1;
    commit(std::move(changed));
    // A copy: QCoro moves from a member named in co_return.
    co_return SceneConfigRef(m_scenes->at(appended));
}

QCoro::Task<void> SceneRepository::update(SceneConfigRef scene)
{
    SceneList changed = *m_scenes;
    const std::ptrdiff_t index = indexOf(changed, scene->id());
    if (index < 0) {
        throw SRException(
            QStringLiteral("No scene with id ") + scene->id().uuid() + QStringLiteral(" in the list"));
    }
    removeAll(changed, scene->id());
    changed.insert(changed.begin() + index, std::move(scene));
    commit(std::move(changed));
    co_return;
}

QCoro::Task<void> SceneRepository::deleteScene(SceneConfigRef scene)
{
    SceneList changed = *m_scenes;
    removeAll(changed, scene->id());
    commit(std::move(changed));
    co_return;
}

QCoro::Task<void> SceneRepository::reOrder(SceneConfigRef scene, int oldIndex, int newIndex)
{
    SceneList changed = *m_scenes;
    const std::ptrdiff_t index = indexOf(changed, scene->id());
    if (index < 0 || index != oldIndex) {
        co_return;
    }
    const int lastIndex = static_cast<int>(changed.size()) - 1;
    // Moving down, the target counts the place the scene leaves.
    const int target = std::clamp(oldIndex < newIndex ? newIndex - 1 : newIndex, 0, lastIndex);
    changed.erase(changed.begin() + index);
    changed.insert(changed.begin() + target, std::move(scene));
    commit(std::move(changed));
}

} // namespace sonorell
