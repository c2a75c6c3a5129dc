/*
 * Replaces one slot of the sound button selection in a copied array, so whoever holds the earlier
 * selection keeps its slots unchanged.
 */
#include "features/soundboard/blocs/soundboard_value_cubits.h"

#include "engine_binding/playback/kesa_page_playback.h"

#include <stdexcept>

namespace sonorell {

SoundPlaybackSelection SoundPlaybackSelection::withPlayback(
    int index, std::shared_ptr<KesaPagePlayback> playback) const
{
    // Checked before the cast below, where a negative index would become a huge std::size_t.
    if (index < 0 || index >= kSlotCount) {
        throw std::out_of_range("sound button index outside the twelve slots");
    }
    auto next = std::make_shared<Slots>(*m_slots);
    (*next)[static_cast<std::size_t>(index)] = std::move(playback);
    SoundPlaybackSelection copy;
    copy.m_slots = std::move(next);
    return copy;
}

} // namespace sonorell
