#pragma once

#include "common/blocs/preset/preset_event.h"
#include "common/blocs/preset/preset_state.h"
#include "utils/bloc/bloc.h"

#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

class IPresetMetadataRepository;
class ISceneRepository;
class PresetService;
class UniverseBloc;

// The presets of the selected universe and the one selected in the library. Follows the universe
// holder, loading the presets of each universe it selects, and carries out every change of the
// preset library. Copies and overwrites take the scene list of their source along.
class PresetBloc : public Bloc<PresetEvents, PresetStates> {
public:
    static constexpr const char* kTypeName = "PresetBloc";

    // Subscribes at once; the universe holder's current state is not looked at, only later ones.
    // The universe holder must outlive this holder.
    PresetBloc(std::shared_ptr<IPresetMetadataRepository> presetRepository,
        std::shared_ptr<PresetService> presetService, std::shared_ptr<ISceneRepository> sceneRepository,
        const UniverseBloc& universeBloc, QObject* parent = nullptr);

    // The loaded preset with that id.
    QCoro::Task<std::optional<Preset>> find(QString presetId);
    // Stops following the repository and the universe holder, then closes.
    void close();

private:
    QCoro::Task<void> onInitLoad(const PresetInitLoadEvent& event, Emit& emit);
    QCoro::Task<void> onUniverseSelect(const PresetUniverseSelectEvent& event, Emit& emit);
    QCoro::Task<void> onSelect(const PresetSelectEvent& event, Emit& emit);
    QCoro::Task<void> onDeleted(const PresetDeletedEvent& event, Emit& emit);
    QCoro::Task<void> onRenamed(const PresetRenamedEvent& event, Emit& emit);
    QCoro::Task<void> onCreated(const PresetCreatedEvent& event, Emit& emit);
    QCoro::Task<void> onCreatedEmpty(const PresetCreatedEmptyEvent& event, Emit& emit);
    QCoro::Task<void> onOverwriteWithEmpty(const PresetOverwriteWithEmptyEvent& event, Emit& emit);
    QCoro::Task<void> onOverwrite(const PresetOverwriteEvent& event, Emit& emit);
    QCoro::Task<void> onCopySelected(const PresetCopySelectedEvent& event, Emit& emit);
    QCoro::Task<void> onOverrideSelected(const PresetOverrideSelectedEvent& event, Emit& emit);
    QCoro::Task<void> onSceneEdited(const PresetSceneEditedEvent& event, Emit& emit);
    QCoro::Task<void> onSkinSelected(const PresetSkinSelectedEvent& event, Emit& emit);
    QCoro::Task<void> onDefaultSkinSelected(const PresetDefaultSkinSelectedEvent& event, Emit& emit);
    QCoro::Task<void> onReload(const PresetReloadEvent& event, Emit& emit);

    // Each of these points the scene repository at another preset for a while and back.
    QCoro::Task<Preset> copyWithScenes(Preset source, QString newName, const Emit& emit);
    QCoro::Task<void> overwriteWithScenes(
        Preset selected, Preset target, Preset source, QString newName, const Emit& emit);
    QCoro::Task<void> rename(Preset preset, QString newName, const Emit& emit);

    // The preset with that id in the repository's list, else the list's first; none for an
    // empty list.
    std::optional<Preset> selectById(const QString& id) const;
    // The selected state's list and universe after a change: the repository's list, and the
    // universe of the current state when it still has one, else `fallback`.
    Universe currentUniverse(const Universe& fallback) const;
    const PresetSelectedState* selectedState() const;
    // The universe holder's selected universe, when it has one.
    std::optional<Universe> selectedUniverse() const;
    // A new empty preset of the event's universe, with the universe holder's universe.
    Preset emptyPreset(const Universe& eventUniverse, const Universe& selected) const;
    void emitSelected(const Emit& emit, const Universe& universe, std::optional<Preset> selection,
        bool changed, const QString& handler);

    std::shared_ptr<IPresetMetadataRepository> m_presetRepository;
    std::shared_ptr<PresetService> m_presetService;
    std::shared_ptr<ISceneRepository> m_sceneRepository;
    const UniverseBloc& m_universeBloc;
    Subscription m_presetSubscription;
    Subscription m_universeSubscription;
};

} // namespace sonorell
