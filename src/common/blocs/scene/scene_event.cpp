/*
 * Builds the select and create events and reports each under its scene's name, so the scene must
 * not be null.
 */
#include "common/blocs/scene/scene_event.h"

#include "common/services/usage_tracking/usage_tracker.h"

namespace sonorell {

SceneSelected::SceneSelected(SceneConfigRef scene, bool apply, std::source_location creator)
    : SceneEvent(kTypeName, creator)
    , scene(std::move(scene))
    , apply(apply)
{
    // `this->` is needed: the parameter of the same name has already been moved from.
    UsageTracker::instance().report(UsageEvent::SceneSelected, UsageTrackerData(this->scene->name()));
}

SceneCreated::SceneCreated(SceneConfigRef scene, std::source_location creator)
    : SceneEvent(kTypeName, creator)
    , scene(std::move(scene))
{
    UsageTracker::instance().report(UsageEvent::SceneCreated, UsageTrackerData(this->scene->name()));
}

} // namespace sonorell
