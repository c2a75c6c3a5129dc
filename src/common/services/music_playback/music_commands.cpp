/*
 * Loads a music entry, gives it a new playback and selects that in the engine, then leaves a
 * detached coroutine to take the playback off the entry once it has stopped. execute() goes
 * through prepareMusic(), which may suspend for loading, and then selectMusic(), which does not
 * suspend. cancel() and abandon() can arrive during those suspensions, so their flags are read
 * afterwards. m_selectedMusic links execute() to cancel(): until it is set, cancel() has nothing
 * to stop.
 */
#include "common/services/music_playback/music_commands.h"

#include "common/entities/local.h"
#include "common/entities/music.h"
#include "common/services/playback_factory/music_playback_factory.h"
#include "common/utils/task_utils.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "engine_binding/playback/wait_for_playback_state.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "utils/logger/logger.h"

namespace sonorell::music_commands {

namespace {

void warnNoPlayback(const Music& music)
{
    Logger().warning(
        LogModule::musicSelection, QStringLiteral("existingPlayback==null, ") + music.alias().toString());
}

} // namespace

// The by-value pointer lives in the coroutine frame and keeps the entry alive for the whole wait.
QCoro::Task<void> destroyWhenStopped(std::shared_ptr<Music> music)
{
    const std::shared_ptr<KesaPagePlayback> playback = music->playback();
    if (!playback) {
        warnNoPlayback(*music);
        co_return;
    }
    const bool stopped = co_await waitForPlaybackState(*playback, KesaPlaybackState::stopped);
    // An invalid playback never reports its stop: its page or stack went, and the engine's playback
    // with it.
    if (!stopped) {
        co_return;
    }
    music->playbacks().removeOne(playback);
    // The entry may have been given another playback during the wait; only the one watched here
    // may be destroyed.
    if (music->playback() == playback) {
        music->destroyPlayback();
    }
}

MusicSelection::MusicSelection(QString musicAliasProductionCode, int mood, double intensity,
    Formula targetFormula, std::shared_ptr<Local> location, Situation situation,
    QPointer<MusicSelectionCubit> musicSelectionCubit, LoadMusic loadMusic, LocalMapping localMapping,
    SituationMapping situationMapping, std::shared_ptr<MusicPlaybackFactory> playbackFactory,
    LoadPages loadPages)
    : m_musicAliasProductionCode(std::move(musicAliasProductionCode))
    , m_mood(mood)
    , m_intensity(intensity)
    , m_targetFormula(std::move(targetFormula))
    , m_location(std::move(location))
    , m_situation(std::move(situation))
    , m_musicSelectionCubit(std::move(musicSelectionCubit))
    , m_loadMusic(std::move(loadMusic))
    , m_localMapping(std::move(localMapping))
    , m_situationMapping(std::move(situationMapping))
    , m_playbackFactory(std::move(playbackFactory))
    , m_loadPages(std::move(loadPages))
{
}

QCoro::Task<void> MusicSelection::execute()
{
    const std::shared_ptr<Music> music = co_await prepareMusic();
    // An abandoned preparation returns null; leaving here keeps it from being logged as a skipped
    // selection with a misleading reason.
    if (m_isAbandoned) {
        co_return;
    }
    if (skipSelection(music)) {
        Logger().at(typeName()).log(skipText());
        co_return;
    }
    selectMusic(music);
    // Set last, so a cancel() that arrives while prepareMusic() is suspended finds null and
    // returns without waiting.
    m_selectedMusic = music;
}

QCoro::Task<std::shared_ptr<Music>> MusicSelection::prepareMusic()
{
    QCoro::Task<std::shared_ptr<Music>> loading = m_loadMusic(m_musicAliasProductionCode);
    const std::shared_ptr<Music> music = co_await std::move(loading);
    if (!music) {
        Logger().warning(LogModule::musicSelection, QStringLiteral("music == null"));
        co_return std::shared_ptr<Music>();
    }
    if (!music->assetName()) {
        Logger().warning(LogModule::musicSelection, QStringLiteral("music.assetName==null"));
        co_return std::shared_ptr<Music>();
    }
    if (!music->page()->loaded()) {
        const QList<KesaPageLocation> locations { music->pageLocation() };
        QCoro::Task<QList<std::shared_ptr<KesaPage>>> pages = m_loadPages(locations);
        co_await std::move(pages);
    }
    // Let go by a pause while it loaded: no playback, so nothing starts after the pause.
    if (m_isAbandoned) {
        co_return std::shared_ptr<Music>();
    }
    std::shared_ptr<KesaPagePlayback> playback
        = m_playbackFactory->createPlayback(music->page()->uuid().value_or(QUuid()));
    if (!playback) {
        Logger().warning(LogModule::musicSelection, QStringLiteral("playback==null"));
        co_return std::shared_ptr<Music>();
    }
    // setPlayback() must come first, as the append moves the pointer out and leaves it null.
    music->setPlayback(playback);
    music->playbacks().append(std::move(playback));
    co_return music;
}

void MusicSelection::selectMusic(const std::shared_ptr<Music>& music)
{
    const std::shared_ptr<KesaPagePlayback> playback = music->playback();
    if (!playback) {
        warnNoPlayback(*music);
        return;
    }
    Logger().info(LogModule::musicSelection, QStringLiteral("Playing music: ") + music->alias().toString());
    const QList<double> volumes = music->calculateBalancedLayerVolumes(m_mood, m_targetFormula, m_intensity);
    m_localMapping(m_location->buttonIndex(), playback);
    m_situationMapping(m_situation, playback);

    // The parameters go in before the selection, so that the engine has this situation, mood and
    // intensity when the music starts.
    setSoundboardParameterValues(*playback, m_situation.value(), winLoseParameterValue(m_mood));
    setSoundBoardMoodParameterValue(*playback, m_mood);
    setSoundBoardIntensityParameterValue(*playback, m_intensity);
    playback->selectAdaptive(adaptive(), volumes);

    // The QPointer turns null when the cubit is destroyed, which can happen while the music loads;
    // the music is still selected, only without the state update.
    if (m_musicSelectionCubit) {
        m_musicSelectionCubit->setMusicSelection(
            m_musicSelectionCubit->state().withMusicForSituation(music, m_situation));
    }
    // Detached, because awaiting it would keep execute(), and with it the pipeline's run, busy
    // until this music stopped.
    startDetached(destroyWhenStopped(music));
}

QCoro::Task<void> MusicSelection::cancel()
{
    // Raised before the first return, since a SelectCombatMusic still loading reads it in
    // skipSelection() and then selects nothing.
    m_isCanceled = true;
    if (!m_selectedMusic) {
        co_return;
    }
    // Holds its own reference, because destroyWhenStopped() reacts to the same stop and takes the
    // playback off the entry.
    const std::shared_ptr<KesaPagePlayback> playback = m_selectedMusic->playback();
    if (!playback) {
        warnNoPlayback(*m_selectedMusic);
        co_return;
    }
    // Already stopped (the next music's transition ended it): no further report would come.
    if (playback->state() == KesaPlaybackState::stopped) {
        co_return;
    }
    playback->unSelectInstant(0);
    co_await waitForPlaybackState(*playback, KesaPlaybackState::stopped);
}

} // namespace sonorell::music_commands
