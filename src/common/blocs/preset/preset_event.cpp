/*
 * Builds the preset events whose constructors are not inline, and reports usage for some of them.
 * Each constructor moves its arguments into the fields and passes the creator's source location to
 * the base. Deleting, renaming, saving from edit mode and editing scenes then report from the
 * constructor body, so the report goes out when the event is built, before a handler has run and
 * whatever its outcome. Selecting a universe or a preset reports nothing.
 */
#include "common/blocs/preset/preset_event.h"

#include "common/services/usage_tracking/usage_tracker.h"

namespace sonorell {

void PresetBaseEvent::reportNewName(UsageEvent event, const QString& newName)
{
    // The name goes in unchanged: "Night" is sent as "New name: Night", and an empty name leaves
    // just the prefix.
    UsageTracker::instance().report(event, UsageTrackerData(QStringLiteral("New name: ") + newName));
}

PresetUniverseSelectEvent::PresetUniverseSelectEvent(Universe universe, std::source_location creator)
    : PresetBaseEvent(kTypeName, creator)
    , universe(std::move(universe))
{
}

PresetSelectEvent::PresetSelectEvent(Preset preset, std::source_location creator)
    : PresetBaseEvent(kTypeName, creator)
    , preset(std::move(preset))
{
}

PresetDeletedEvent::PresetDeletedEvent(QString presetId, std::source_location creator)
    : PresetBaseEvent(kTypeName, creator)
    , presetId(std::move(presetId))
{
    // `this->` is needed: the parameter of the same name hides the field and has already been
    // moved from.
    UsageTracker::instance().report(UsageEvent::PresetDeleted, UsageTrackerData(this->presetId));
}

PresetRenamedEvent::PresetRenamedEvent(
    Universe universe, QString presetId, QString newName, std::source_location creator)
    : PresetBaseEvent(kTypeName, creator)
    , universe(std::move(universe))
    , presetId(std::move(presetId))
    , newName(std::move(newName))
{
    reportNewName(UsageEvent::PresetRenamed, this->newName);
}

PresetCopySelectedEvent::PresetCopySelectedEvent(QString newName, Preset preset, std::source_location creator)
    : PresetBaseEvent(kTypeName, creator)
    , newName(std::move(newName))
    , preset(std::move(preset))
{
    reportNewName(UsageEvent::PresetCreate, this->newName);
}

PresetOverrideSelectedEvent::PresetOverrideSelectedEvent(
    QString newName, Preset editedPreset, Preset presetToOverwrite, std::source_location creator)
    : PresetBaseEvent(kTypeName, creator)
    , newName(std::move(newName))
    , editedPreset(std::move(editedPreset))
    , presetToOverwrite(std::move(presetToOverwrite))
{
    reportNewName(UsageEvent::PresetCreate, this->newName);
}

PresetSceneEditedEvent::PresetSceneEditedEvent(
    std::vector<SceneConfigRef> scenes, std::source_location creator)
    : PresetBaseEvent(kTypeName, creator)
    , scenes(std::move(scenes))
{
    // Sent without data. SceneBloc builds this event after a completed create, delete, edit or
    // reorder, so each of those counts once.
    UsageTracker::instance().report(UsageEvent::PresetSceneEdited);
}

} // namespace sonorell
