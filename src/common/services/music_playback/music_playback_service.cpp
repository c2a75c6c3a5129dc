/*
 * Queues music selections as commands on a pipeline, while intensity, mood and layer volume
 * changes go straight to the playbacks that have not stopped. Each command is given callbacks for
 * loading music and pages and for noting the chosen playback under a button index or a situation
 * id. Those notes sit in one shared pair of tables, which the lookups read and clear() empties.
 * playsForSituation() combines the pipeline's state, the cubit's published music and the noted
 * playback.
 */
#include "common/services/music_playback/music_playback_service.h"

#include "common/entities/local.h"
#include "common/entities/music.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/repositories/asset_metadata/i_music_asset_metadata_repository.h"
#include "common/services/music_playback/music_commands.h"
#include "common/services/music_playback/music_playback_command_pipeline.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "features/soundboard/utils/playback_levels_smoother.h"
#include "utils/logger/logger.h"

#include <cmath>

namespace sonorell {

// m_mappings is created here and never replaced afterwards, so the callbacks given to commands and
// the lookups in this class work on the same tables.
MusicPlaybackService::MusicPlaybackService(std::shared_ptr<MusicPlaybackCommandPipeline> pipeline,
    QPointer<MusicSelectionCubit> musicSelectionCubit,
    std::shared_ptr<IMusicAssetMetadataRepository> repository,
    std::unique_ptr<PlaybackLevelsSmoother> levelsSmoother,
    std::shared_ptr<MusicPlaybackFactory> playbackFactory)
    : m_pipeline(std::move(pipeline))
    , m_musicSelectionCubit(std::move(musicSelectionCubit))
    , m_repository(std::move(repository))
    , m_levelsSmoother(std::move(levelsSmoother))
    , m_playbackFactory(std::move(playbackFactory))
    , m_mappings(std::make_shared<Mappings>())
{
}

// Defined here because destroying the unique_ptr needs the complete PlaybackLevelsSmoother, which
// the header only forward-declares.
MusicPlaybackService::~MusicPlaybackService() = default;

void MusicPlaybackService::trySelectMusic(const Formula& targetFormula, std::shared_ptr<Local> location,
    int mood, const std::optional<QString>& musicAliasProductionCode, const Situation& situation,
    double intensity, bool isCombatMusic)
{
    // The code is tested before the location, so a request that lacks both still publishes the
    // empty selection. The mappings and the commands already queued are left as they are.
    if (!musicAliasProductionCode) {
        // The QPointer reads null once the cubit has been destroyed, hence the test before it is
        // dereferenced.
        if (m_musicSelectionCubit) {
            m_musicSelectionCubit->setMusicSelection(
                m_musicSelectionCubit->state().withMusicForSituation(nullptr, situation));
        }
        return;
    }
    if (!location) {
        Logger().info(LogModule::musicSelection, QStringLiteral("trySelectMusic local == null"));
        return;
    }

    // The callbacks capture shared pointers to the repository and the mappings instead of this, so
    // they stay valid in a command that runs after the service is gone.
    const std::shared_ptr<IMusicAssetMetadataRepository> repository = m_repository;
    auto loadMusic = [repository](QString code) { return repository->loadMusic(std::move(code)); };
    auto loadPages = [repository](QList<KesaPageLocation> locations) {
        return repository->loadPages(std::move(locations));
    };
    const std::shared_ptr<Mappings> mappings = m_mappings;
    auto localMapping = [mappings](int buttonIndex, std::shared_ptr<KesaPagePlayback> playback) {
        mappings->byLocal.insert(buttonIndex, std::move(playback));
    };
    // The key has to be the situation's id, as playbackForMusicBySituation() looks it up by that.
    // A later selection for the same situation replaces the earlier entry.
    auto situationMapping
        = [mappings](const Situation& selected, std::shared_ptr<KesaPagePlayback> playback) {
              mappings->bySituation.insert(selected.id(), std::move(playback));
          };

    std::shared_ptr<ICommand> command;
    if (isCombatMusic) {
        command = std::make_shared<music_commands::SelectCombatMusic>(*musicAliasProductionCode, mood,
            intensity, targetFormula, std::move(location), situation, m_musicSelectionCubit,
            std::move(loadMusic), std::move(localMapping), std::move(situationMapping), m_playbackFactory,
            std::move(loadPages));
    } else {
        command = std::make_shared<music_commands::SelectSituationMusic>(*musicAliasProductionCode, mood,
            intensity, targetFormula, std::move(location), situation, m_musicSelectionCubit,
            std::move(loadMusic), std::move(localMapping), std::move(situationMapping), m_playbackFactory,
            std::move(loadPages));
    }
    m_pipeline->add(std::move(command));
}

void MusicPlaybackService::startPipeline()
{
    m_pipeline->start();
}

void MusicPlaybackService::stopPipeline()
{
    m_pipeline->clear();
    m_pipeline->stop();
}

void MusicPlaybackService::pausePipeline()
{
    m_pipeline->abandon();
    m_pipeline->stop();
}

// The tables are emptied in place because queued commands hold the same object. From then on
// playsForSituation() answers false until a playback is noted for the situation again. Cancelling
// the timer ends smoothing begun by smoothIntensityAndMood().
void MusicPlaybackService::clear()
{
    m_mappings->byLocal.clear();
    m_mappings->bySituation.clear();
    stopPipeline();
    m_levelsSmoother->cancelTimer();
}

// Calls push once for each playback that has not stopped, handing it over by reference; the
// repository's list must therefore hold no null entries. The template can live in this file
// because only the methods below use it.
template <typename Push> void MusicPlaybackService::pushToPlayingMusic(const Push& push) const
{
    for (const std::shared_ptr<KesaPagePlayback>& playback : m_repository->allMusicPlaybacks()) {
        if (playback->state() != KesaPlaybackState::stopped) {
            push(*playback);
        }
    }
}

void MusicPlaybackService::sendIntensity(double intensity)
{
    pushToPlayingMusic([intensity](KesaPagePlayback& playback) {
        setSoundBoardIntensityParameterValue(playback, intensity);
    });
}

void MusicPlaybackService::sendMood(double mood)
{
    // Rounding comes before the cast because the cast alone cuts off the fraction: 2.7 would
    // become 2, whereas round() makes it 3.
    const int index = static_cast<int>(std::round(mood));
    pushToPlayingMusic(
        [index](KesaPagePlayback& playback) { setSoundBoardMoodParameterValue(playback, index); });
}

void MusicPlaybackService::sendGlobalIntensity(double intensity)
{
    pushToPlayingMusic([intensity](KesaPagePlayback& playback) {
        setSoundBoardGlobalIntensityParameterValue(playback, intensity);
    });
}

void MusicPlaybackService::setWinLoseParameterValue(int mood)
{
    pushToPlayingMusic([mood](KesaPagePlayback& playback) {
        setSoundboardWinLoseParameterValue(playback, winLoseParameterValue(mood));
        setSoundBoardMoodParameterValue(playback, mood);
    });
}

// Hands the smoother a target and a starting point for each music that plays, then schedules one
// timer for them all. The timer is scheduled even when no music qualified.
void MusicPlaybackService::smoothIntensityAndMood(int previousMood, int newMood, const Formula& targetFormula,
    const AppPlaybackSmoothingConfig& smoothing, double previousIntensity, double newIntensity)
{
    for (const std::shared_ptr<Music>& music : m_repository->musics()) {
        const std::shared_ptr<KesaPagePlayback>& playback = music->playback();
        if (!playback || playback->state() == KesaPlaybackState::stopped) {
            continue;
        }
        const QList<double> targets
            = music->calculateBalancedLayerVolumes(newMood, targetFormula, newIntensity);
        // The starting levels are passed as a function that holds the loop's music and the formula
        // by reference, so it must not be called after this method returns.
        m_levelsSmoother->resetSmoothee(
            playback, targets, [&music, previousMood, &targetFormula, previousIntensity] {
                return music->calculateBalancedLayerVolumes(previousMood, targetFormula, previousIntensity);
            });
    }
    m_levelsSmoother->scheduleTimer(std::chrono::milliseconds(smoothing.duration()),
        PeriodicTimer::configuredInterval(std::chrono::milliseconds(smoothing.interval()),
            std::chrono::milliseconds(PlaybackDefaults::smoothingInterval),
            QStringLiteral("smoothing.interval")));
}

std::shared_ptr<KesaPagePlayback> MusicPlaybackService::playbackForMusicByLocal(int buttonIndex) const
{
    return m_mappings->byLocal.value(buttonIndex);
}

std::shared_ptr<KesaPagePlayback> MusicPlaybackService::playbackForMusicBySituation(
    const Situation& situation) const
{
    return m_mappings->bySituation.value(situation.id());
}

bool MusicPlaybackService::playsForSituation(
    const QString& musicAliasProductionCode, const Situation& situation) const
{
    // A waiting or running selection may be about to change the situation's music, so the answer
    // is false until the pipeline is idle.
    if (!m_musicSelectionCubit || m_pipeline->pendingCount() > 0 || m_pipeline->isRunning()) {
        return false;
    }
    const std::shared_ptr<Music> music = m_musicSelectionCubit->state().musicForSituation(situation);
    if (!music || music->alias().aliasModel().aliasProductionCode() != musicAliasProductionCode) {
        return false;
    }
    const std::shared_ptr<KesaPagePlayback> playback = music->playback();
    // Comparing the pointers ties the music to this situation: if the music has been given another
    // playback since, the table still holds the old one and the answer is false.
    return playback && playback == playbackForMusicBySituation(situation) && playback->isValid()
        && playback->selected() && playback->state() != KesaPlaybackState::stopped;
}

} // namespace sonorell
