#include "common/services/local_playback/local_selection.h"

#include "common/entities/local.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/utils/task_utils.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "engine_binding/playback/wait_for_playback_state.h"
#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "utils/logger/logger.h"

#include <QUuid>

#include <algorithm>

namespace sonorell {

namespace {

// Not awaited by the selection: the playback goes once the engine reported it stopped, however
// long its fade takes. The location destroys it only if it is still stopped after its delay.
QCoro::Task<void> destroyWhenStopped(std::shared_ptr<Local> local, Situation situation)
{
    if (const std::shared_ptr<KesaPagePlayback> playback = local->playback(situation.id())) {
        const bool stopped = co_await waitForPlaybackState(*playback, KesaPlaybackState::stopped);
        // An invalid playback never reports its stop; its page or stack went, and the engine with it.
        if (!stopped) {
            co_return;
        }
    }
    co_await local->destroyPlaybackLocals(situation);
}

} // namespace

LocalSelection::LocalSelection(int fadeTime, MoodGetter moodGetter, IntensityGetter intensityGetter,
    TargetCurves targetCurves, std::shared_ptr<LocalsPlaybackFactory> playbackFactory)
    : m_fadeTime(fadeTime)
    , m_moodGetter(std::move(moodGetter))
    , m_intensityGetter(std::move(intensityGetter))
    , m_targetCurves(std::move(targetCurves))
    , m_playbackFactory(std::move(playbackFactory))
{
}

std::optional<KesaEventStream<KesaPlaybackState>> LocalSelection::onPlaybackStateChange() const
{
    if (!m_currentPlayback) {
        return std::nullopt;
    }
    return m_currentPlayback->stateChanges();
}

bool LocalSelection::isStopped() const
{
    return m_currentPlayback && m_currentPlayback->state() == KesaPlaybackState::stopped;
}

std::uint32_t LocalSelection::fadeMs() const
{
    return static_cast<std::uint32_t>(std::max(m_fadeTime, 0));
}

void LocalSelection::selectLocal(
    const std::shared_ptr<Local>& local, const Situation& situation, double volume)
{
    const std::optional<LocalSituation> asset = local->assetForSituation(situation);
    if (!asset) {
        Logger().warning(LogModule::local, QStringLiteral("localSituationAsset == null"));
        return;
    }

    const QString id = situation.id();
    const bool takenUp = local->playback(id) != nullptr;
    if (!takenUp) {
        std::shared_ptr<KesaPagePlayback> created
            = m_playbackFactory->createPlayback(QUuid(asset->pageUuid().uuid()));
        if (!created) {
            Logger().warning(LogModule::local, QStringLiteral("createPlayback == null"));
            return;
        }
        local->setPlayback(id, std::move(created));
    }

    m_currentPlayback = local->playback(id);
    if (!m_currentPlayback) {
        Logger().warning(LogModule::local,
            QStringLiteral("For situation ") + id + QStringLiteral(", no _playback found."));
        return;
    }

    Logger().info(LogModule::local, QStringLiteral("Playing location: ") + local->alias().toString());
    const double intensity = m_intensityGetter();
    const int mood = m_moodGetter();
    const QList<double> volumes
        = local->calculateBalancedLayerVolumes(situation, mood, m_targetCurves.locals(), intensity);

    KesaPagePlayback& playback = *m_currentPlayback;
    setSoundboardParameterValues(playback, situation.value(), winLoseParameterValue(mood));
    setSoundBoardMoodParameterValue(playback, mood);
    setSoundBoardIntensityParameterValue(playback, intensity);
    // A playback taken up while it fades out still has the channel volume of its last use (half
    // after a blend); it glides back with the page, a new one starts at the right level.
    playback.setVolume(volume, takenUp ? fadeMs() : 0);
    playback.selectInstant(fadeMs(), volumes);

    startDetached(destroyWhenStopped(local, situation));
}

QString localDescriptionName(const Local& local)
{
    return local.assetName().value_or(QStringLiteral("null"));
}

} // namespace sonorell
