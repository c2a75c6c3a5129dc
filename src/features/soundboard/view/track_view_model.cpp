/*
 * Turns aliases, or the local or sound in a slot, into the texts and preview location a row shows.
 * Both alias kinds share one template, so they follow the same rules, and a null pointer yields a
 * placeholder instead of a failure.
 */
#include "features/soundboard/view/track_view_model.h"

#include "common/entities/local.h"
#include "common/entities/sound.h"
#include "common/models/alias/local_alias.h"
#include "common/models/alias/sound_alias.h"

namespace sonorell {

namespace {

template <typename A> TrackViewModel fromAlias(const A& alias)
{
    TrackViewModel model;
    model.title = alias.aliasModel().name();
    // Takes out each "#", not just a leading one: "#Rain #2" becomes "Rain 2".
    model.title.remove(QLatin1Char('#'));
    // The default stands in for a missing comment only; one that is present but blank is shown as
    // it is.
    model.description
        = alias.aliasModel().comment().value_or(QString::fromLatin1(TrackViewModel::kNoDescription));
    try {
        model.assetLocation = alias.assetLocation();
    } catch (...) {
        // An unsafe folder or name from a package: nothing to preview.
        model.assetLocation.reset();
    }
    return model;
}

TrackViewModel placeholder(const char* description)
{
    TrackViewModel model;
    model.description = QString::fromLatin1(description);
    // The title and the location stay unset; this flag is what makes Track leave out the buttons.
    model.isEmpty = true;
    return model;
}

} // namespace

TrackViewModel TrackViewModel::fromLocalAlias(const LocalAlias& alias)
{
    return fromAlias(alias);
}

TrackViewModel TrackViewModel::fromSoundAlias(const SoundAlias& alias)
{
    return fromAlias(alias);
}

TrackViewModel TrackViewModel::fromLocal(const std::shared_ptr<Local>& local)
{
    return local ? fromAlias(local->alias()) : placeholder(kEmptyLocation);
}

TrackViewModel TrackViewModel::fromSound(const std::shared_ptr<Sound>& sound)
{
    return sound ? fromAlias(sound->alias()) : placeholder(kEmptySound);
}

} // namespace sonorell
