/*
 * Turns engine state codes into enum values and enum values into text, with one name table serving
 * as both the source of the labels and the range limit.
 */
#include "engine_binding/model/kesa_playback_state.h"

#include <array>

namespace sonorell {

namespace {

// The position is the enum value: 2 reads "KesaPlaybackState.playing", and with five names code 4
// is accepted and code 5 is not.
constexpr std::array<const char*, 5> kNames = {"stopped", "starting", "playing", "stopping", "undefined"};

} // namespace

QString toString(KesaPlaybackState state)
{
    return QStringLiteral("KesaPlaybackState.") + QString::fromLatin1(kNames.at(static_cast<std::size_t>(state)));
}

std::optional<KesaPlaybackState> kesaPlaybackStateFromCode(std::int32_t code)
{
    if (code < 0 || code >= static_cast<std::int32_t>(kNames.size())) {
        return std::nullopt;
    }
    return static_cast<KesaPlaybackState>(code);
}

} // namespace sonorell
