#pragma once

#include "common/entities/preset.h"
#include "common/entities/skin.h"
#include "common/models/scene_config/scene_config.h"
#include "common/models/universe/universe.h"
#include "common/repositories/preset/i_preset_metadata_repository.h"
#include "common/services/usage_tracking/usage_events.h"
#include "utils/invocation_location/invocation_location.h"

#include <QString>

#include <memory>
#include <source_location>
#include <variant>
#include <vector>

namespace sonorell {

// The events of PresetBloc. Events that stand for a user's choice report their usage event when
// they are made with their fields; copies report nothing.
class PresetBaseEvent : public SRBaseEvent {
protected:
    PresetBaseEvent(const char* typeName, const std::source_location& creator)
        : SRBaseEvent(QStringLiteral("Bloc:PresetBloc"), typeName, creator)
    {
    }

    // The usage event with the data "New name: <name>".
    static void reportNewName(UsageEvent event, const QString& newName);
};

// Added by the holder itself for each selected state of the universe holder.
class PresetUniverseSelectEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetUniverseSelectEvent";
    explicit PresetUniverseSelectEvent(
        Universe universe, std::source_location creator = std::source_location::current());

    Universe universe;
};

class PresetSelectEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetSelectEvent";
    explicit PresetSelectEvent(Preset preset, std::source_location creator = std::source_location::current());

    Preset preset;
};

class PresetDeletedEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetDeletedEvent";
    explicit PresetDeletedEvent(
        QString presetId, std::source_location creator = std::source_location::current());

    QString presetId;
};

// Renames the selected preset; `presetId` does not choose the preset.
class PresetRenamedEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetRenamedEvent";
    PresetRenamedEvent(Universe universe, QString presetId, QString newName,
        std::source_location creator = std::source_location::current());

    Universe universe;
    QString presetId;
    QString newName;
};

// A new preset of a universe with a name; made with its fields it reports `Usage` with the new
// name. Self is the concrete event, which names the type.
template <typename Self, UsageEvent Usage> class PresetNamedEvent : public PresetBaseEvent {
public:
    PresetNamedEvent(
        Universe universe, QString newName, std::source_location creator = std::source_location::current())
        : PresetBaseEvent(Self::kTypeName, creator)
        , universe(std::move(universe))
        , newName(std::move(newName))
    {
        reportNewName(Usage, this->newName);
    }

    Universe universe;
    QString newName;
};

// The same for a preset that is overwritten.
template <typename Self>
class PresetNamedOverwriteEvent : public PresetNamedEvent<Self, UsageEvent::PresetOverwritten> {
public:
    PresetNamedOverwriteEvent(Universe universe, QString newName, Preset presetToOverwrite,
        std::source_location creator = std::source_location::current())
        : PresetNamedEvent<Self, UsageEvent::PresetOverwritten>(
            std::move(universe), std::move(newName), creator)
        , presetToOverwrite(std::move(presetToOverwrite))
    {
    }

    Preset presetToOverwrite;
};

// A copy of the selected preset, with its scenes.
class PresetCreatedEvent final : public PresetNamedEvent<PresetCreatedEvent, UsageEvent::PresetCreate> {
public:
    static constexpr const char* kTypeName = "PresetCreatedEvent";
    using PresetNamedEvent::PresetNamedEvent;
};

class PresetCreatedEmptyEvent final
    : public PresetNamedEvent<PresetCreatedEmptyEvent, UsageEvent::PresetCreate> {
public:
    static constexpr const char* kTypeName = "PresetCreatedEmptyEvent";
    using PresetNamedEvent::PresetNamedEvent;
};

class PresetOverwriteWithEmptyEvent final : public PresetNamedOverwriteEvent<PresetOverwriteWithEmptyEvent> {
public:
    static constexpr const char* kTypeName = "PresetOverwriteWithEmptyEvent";
    using PresetNamedOverwriteEvent::PresetNamedOverwriteEvent;
};

// Overwrites a preset with the selected one, with its scenes.
class PresetOverwriteEvent final : public PresetNamedOverwriteEvent<PresetOverwriteEvent> {
public:
    static constexpr const char* kTypeName = "PresetOverwriteEvent";
    using PresetNamedOverwriteEvent::PresetNamedOverwriteEvent;
};

// Edit mode saves its edited preset as a new one.
class PresetCopySelectedEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetCopySelectedEvent";
    PresetCopySelectedEvent(
        QString newName, Preset preset, std::source_location creator = std::source_location::current());

    QString newName;
    Preset preset;
};

// Edit mode overwrites a preset with its edited one.
class PresetOverrideSelectedEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetOverrideSelectedEvent";
    PresetOverrideSelectedEvent(QString newName, Preset editedPreset, Preset presetToOverwrite,
        std::source_location creator = std::source_location::current());

    QString newName;
    Preset editedPreset;
    Preset presetToOverwrite;
};

class PresetSceneEditedEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetSceneEditedEvent";
    explicit PresetSceneEditedEvent(
        std::vector<SceneConfigRef> scenes, std::source_location creator = std::source_location::current());

    std::vector<SceneConfigRef> scenes;
};

class PresetSkinSelectedEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetSkinSelectedEvent";
    explicit PresetSkinSelectedEvent(
        Skin skin, std::source_location creator = std::source_location::current())
        : PresetBaseEvent(kTypeName, creator)
        , skin(std::move(skin))
    {
    }

    Skin skin;
};

class PresetDefaultSkinSelectedEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetDefaultSkinSelectedEvent";
    explicit PresetDefaultSkinSelectedEvent(std::source_location creator = std::source_location::current())
        : PresetBaseEvent(kTypeName, creator)
    {
    }
};

// Added by the holder itself for each publication of the preset repository while a preset is
// selected.
class PresetReloadEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetReloadEvent";
    explicit PresetReloadEvent(std::shared_ptr<const PresetList> presets,
        std::source_location creator = std::source_location::current())
        : PresetBaseEvent(kTypeName, creator)
        , presets(std::move(presets))
    {
    }

    std::shared_ptr<const PresetList> presets;
};

// Registered, but nothing makes it.
class PresetInitLoadEvent final : public PresetBaseEvent {
public:
    static constexpr const char* kTypeName = "PresetInitLoadEvent";
    explicit PresetInitLoadEvent(std::source_location creator = std::source_location::current())
        : PresetBaseEvent(kTypeName, creator)
    {
    }
};

using PresetEvents = std::variant<PresetInitLoadEvent, PresetUniverseSelectEvent, PresetSelectEvent,
    PresetDeletedEvent, PresetRenamedEvent, PresetCreatedEvent, PresetCreatedEmptyEvent,
    PresetOverwriteWithEmptyEvent, PresetOverwriteEvent, PresetCopySelectedEvent, PresetOverrideSelectedEvent,
    PresetSceneEditedEvent, PresetSkinSelectedEvent, PresetDefaultSkinSelectedEvent, PresetReloadEvent>;

} // namespace sonorell
