/*
 * Converts the playback configuration to and from a schema form in which whole parts may be
 * absent. mapToA closes the gaps with built-in values, so both maximum amounts are set in its
 * result. mapToB writes all six parts and passes unset amounts on as unset. An unset locals amount
 * therefore comes back as 3 after a trip through both.
 */
#include "common/models/app_playback_config/app_playback_config_mapper.h"

#include "common/utils/alias_tag_handling/map_helper.h"

namespace sonorell {

AppPlaybackConfig AppPlaybackConfigMapper::mapToA(const AppPlaybackConfigSchema& schema) const
{
    // An absent part reads as one whose optional values are absent too; then each gap takes
    // its built-in value.
    const qint64 decisive = schema.decisiveTransitions()
                                .value_or(AppPlaybackDecisiveTransitionsConfigSchema(std::nullopt))
                                .duration()
                                .value_or(PlaybackDefaults::decisiveTransitionsDuration);
    const qint64 indecisive = schema.indecisiveTransitions()
                                  .value_or(AppPlaybackIndecisiveTransitionsConfigSchema(std::nullopt))
                                  .duration()
                                  .value_or(PlaybackDefaults::indecisiveTransitionsDuration);
    const AppPlaybackShuffleConfigSchema shuffle
        = schema.shuffle().value_or(AppPlaybackShuffleConfigSchema());
    // The schema keeps situations and durations in two separate lists, which mapToB fills in step,
    // so the entries at one position belong together.
    ShuffleDurations durations = MapHelper::combineTwoList(shuffle.situations(), shuffle.durations());
    // Smoothing and stack volume have no gaps within a part: their schema classes give plain
    // numbers, so a default-built part supplies both values at once.
    const AppPlaybackSmoothingConfigSchema smoothing
        = schema.smoothing().value_or(AppPlaybackSmoothingConfigSchema());
    const AppPlaybackStackVolumeConfigSchema stackVolume
        = schema.stackVolume().value_or(AppPlaybackStackVolumeConfigSchema());
    const AppPlaybackMaxAmountConfigSchema maxAmount
        = schema.maxAmount().value_or(AppPlaybackMaxAmountConfigSchema(std::nullopt, std::nullopt));
    // Only an unset amount is replaced; a stored 0 stays 0.
    const qint64 locals = maxAmount.locals().value_or(PlaybackDefaults::maxAmountLocals);
    const qint64 music = maxAmount.music().value_or(PlaybackDefaults::maxAmountMusic);
    return AppPlaybackConfig(AppPlaybackDecisiveTransitionsConfig(decisive),
        AppPlaybackIndecisiveTransitionsConfig(indecisive), AppPlaybackShuffleConfig(std::move(durations)),
        AppPlaybackSmoothingConfig(smoothing.duration(), smoothing.interval()),
        AppPlaybackStackVolumeConfig(stackVolume.duration(), stackVolume.interval()),
        AppPlaybackMaxAmountConfig(locals, music));
}

AppPlaybackConfigSchema AppPlaybackConfigMapper::mapToB(const AppPlaybackConfig& config) const
{
    AppPlaybackShuffleConfigSchema shuffle;
    // Both lists must grow together to stay paired: a 60, b 90 becomes [a, b] and [60, 90].
    for (const auto& [situation, duration] : config.shuffle().durations()) {
        shuffle.situations() << situation;
        shuffle.durations().push_back(duration);
    }
    return AppPlaybackConfigSchema(
        AppPlaybackDecisiveTransitionsConfigSchema(config.decisiveTransitions().duration()),
        AppPlaybackIndecisiveTransitionsConfigSchema(config.indecisiveTransitions().duration()),
        std::move(shuffle),
        AppPlaybackSmoothingConfigSchema(config.smoothing().duration(), config.smoothing().interval()),
        AppPlaybackStackVolumeConfigSchema(config.stackVolume().duration(), config.stackVolume().interval()),
        AppPlaybackMaxAmountConfigSchema(config.maxAmount().locals(), config.maxAmount().music()));
}

} // namespace sonorell
