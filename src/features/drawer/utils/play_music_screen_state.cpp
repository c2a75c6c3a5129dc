/*
 * Plays a chosen music alias and drives its layer volumes. playOrPause() chains
 * setMusicPlayback(), which finds the alias, loads its page if needed and creates the playback,
 * and selectMusic(), which starts it. Codes are looked up in the list loadMusic() fills, so that
 * has to run first. Mood and intensity changes set parameters on the last selected music at once
 * and, while a music is current, hand the layers to the smoother. The object may be destroyed
 * while a coroutine waits, so the coroutines watch it through a QPointer.
 */
#include "features/drawer/utils/play_music_screen_state.h"

#include "common/constants/defaults.h"
#include "common/entities/music.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/configuration/configuration_asset.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/repositories/asset_metadata/load_pages.h"
#include "common/repositories/configuration/configuration_repository.h"
#include "common/services/music_playback/music_commands.h"
#include "common/services/playback_factory/music_playback_factory.h"
#include "common/services/recover/recover_service.h"
#include "common/utils/task_utils.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/soundboard/extensions/kesa_page_playback_extension.h"
#include "features/soundboard/utils/playback_levels_smoother.h"
#include "features/soundboard/utils/volume_factors.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/time/clock.h"
#include "utils/time/periodic_timer.h"
#include "utils/time/timeout_scheduler.h"

#include <QPointer>

#include <algorithm>

namespace sonorell {

namespace {

SRException aliasNotFound()
{
    return SRException(QString::fromLatin1(PlayMusicScreenState::kAliasNotFound));
}

} // namespace

PlayMusicCollaborators PlayMusicCollaborators::fromScope(const AppScope& scope)
{
    PlayMusicCollaborators made;
    made.aliasRepository = scope.get<IAliasRepository>();
    made.playbackFactory = std::make_shared<MusicPlaybackFactory>();
    made.recoverService = scope.get<RecoverService>();
    // Without a configuration, curves and timing keep the defaults from the struct's initialisers.
    if (const auto configuration = scope.get<ConfigurationRepository>()->configuration()) {
        made.targetCurves = configuration->targetCurves();
        made.playbackConfig = configuration->playback();
    }
    made.levelsSmoother
        = std::make_shared<PlaybackLevelsSmoother>(scope.get<IClock>(), *scope.get<ITimeoutScheduler>());
    return made;
}

PlayMusicScreenState::PlayMusicScreenState(PlayMusicCollaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_collaborators(std::move(collaborators))
{
}

PlayMusicScreenState::~PlayMusicScreenState() = default;

// The reference points into m_collaborators, so a coroutine has to copy the formula before it
// suspends.
const Formula& PlayMusicScreenState::targetFormula() const
{
    return m_combat ? m_collaborators.targetCurves.combatMusic() : m_collaborators.targetCurves.music();
}

QCoro::Task<void> PlayMusicScreenState::loadMusic()
{
    QPointer<PlayMusicScreenState> self(this);
    // Held in the coroutine's own frame, so the repository lives through the wait even if the
    // bench is destroyed meanwhile.
    const std::shared_ptr<IAliasRepository> aliases = m_collaborators.aliasRepository;
    std::vector<MusicAlias> loaded = co_await aliases->getAllMusicAliases();
    if (!self) {
        co_return;
    }
    // QString compares by UTF-16 code units.
    std::stable_sort(loaded.begin(), loaded.end(), [](const MusicAlias& a, const MusicAlias& b) {
        // The sort is stable, so aliases of equal name keep the repository's order.
        return a.aliasModel().name() < b.aliasModel().name();
    });
    m_musicList = QList<MusicAlias>(loaded.begin(), loaded.end());
    Q_EMIT changed();
}

QCoro::Task<void> PlayMusicScreenState::playOrPause(QString aliasProductionCode)
{
    // An unset code equals no text, so without a current music the call goes on to play. Otherwise
    // the current pair is cleared but m_lastSelectedMusic stays: later mood and intensity changes
    // still set its parameters, yet start no smoothing.
    if (m_currentCode == aliasProductionCode) {
        if (m_currentMusic && m_currentMusic->playback()) {
            m_currentMusic->playback()->unSelectInstant(0);
        }
        m_currentCode.reset();
        m_currentMusic.reset();
        Q_EMIT changed();
        co_return;
    }
    QPointer<PlayMusicScreenState> self(this);
    const std::shared_ptr<Music> music = co_await setMusicPlayback(aliasProductionCode);
    // Null stands for a missing asset name or playback, and the current music then stays as it
    // was. An unknown code raises from the await above instead.
    if (!music || !self) {
        co_return;
    }
    co_await selectMusic(music, m_mood, m_intensity);
    if (!self) {
        co_return;
    }
    // A music that was current before is left playing.
    m_currentCode = aliasProductionCode;
    m_currentMusic = music;
    Q_EMIT changed();
}

QCoro::Task<std::shared_ptr<Music>> PlayMusicScreenState::setMusicPlayback(QString aliasProductionCode)
{
    const auto found = std::find_if(m_musicList.cbegin(), m_musicList.cend(), [&](const MusicAlias& alias) {
        return alias.aliasModel().aliasProductionCode() == aliasProductionCode;
    });
    if (found == m_musicList.cend()) {
        throw aliasNotFound();
    }
    // Last use of `found`: a loadMusic() finishing during the wait below replaces the list it
    // points into.
    auto music = std::make_shared<Music>(*found);
    if (!music->assetName()) {
        co_return std::shared_ptr<Music>();
    }
    if (!music->page()->loaded()) {
        QPointer<PlayMusicScreenState> self(this);
        LoadPages loader(QString::fromLatin1(MusicPlaybackFactory::kStackSymbol));
        QList<KesaPageLocation> locations;
        locations << music->pageLocation();
        QCoro::Task<QList<std::shared_ptr<KesaPage>>> loading = loader.load(std::move(locations));
        const QList<std::shared_ptr<KesaPage>> pages = co_await std::move(loading);
        // The pages go into a member, so the call has to end here once the bench is gone.
        if (!self) {
            co_return std::shared_ptr<Music>();
        }
        m_loadedPages.append(pages);
    }
    // A page without a uuid is asked for with a null QUuid.
    std::shared_ptr<KesaPagePlayback> playback
        = m_collaborators.playbackFactory->createPlayback(music->page()->uuid().value_or(QUuid()));
    if (!playback) {
        co_return std::shared_ptr<Music>();
    }
    music->setPlayback(playback);
    music->playbacks().append(std::move(playback));
    co_return music;
}

QCoro::Task<void> PlayMusicScreenState::selectMusic(std::shared_ptr<Music> music, int mood, double intensity)
{
    if (!music->playback()) {
        co_return;
    }
    QPointer<PlayMusicScreenState> self(this);
    // Service, stack and formula are copied before the wait, because nothing may be read through
    // the object afterwards. This is what lets the music start even when the bench has gone by
    // then.
    const std::shared_ptr<RecoverService> recover = m_collaborators.recoverService;
    const std::shared_ptr<KesaPlaybackStack> stack = m_collaborators.playbackFactory->stack();
    const Formula formula = targetFormula();
    const RecoverSnapshot snapshot = co_await recover->snapshot();
    if (stack) {
        stack->setVolume(mainVolumeFactor(snapshot.mainVolume));
    }
    const std::shared_ptr<KesaPagePlayback> playback = music->playback();
    // Looked up again, since the music's playback may have changed during the wait.
    if (!playback) {
        co_return;
    }
    const QList<double> volumes = music->calculateBalancedLayerVolumes(mood, formula, intensity);
    // Both parameters are in place before the layers are selected with the computed volumes.
    setSoundBoardMoodParameterValue(*playback, mood);
    setSoundBoardIntensityParameterValue(*playback, intensity);
    playback->selectAdaptive(false, volumes);
    // Only this member needs the bench; the steps around it work on locals.
    if (self) {
        m_lastSelectedMusic = music;
    }
    startDetached(music_commands::destroyWhenStopped(music));
}

// From 0.5 to 0.8, the parameter jumps to 0.8, while the layers move from the volumes for 0.5 to
// those for 0.8. The mood is the same at both ends.
void PlayMusicScreenState::updateIntensity(double intensity)
{
    m_previousIntensity = m_intensity;
    m_intensity = intensity;
    Q_EMIT changed();
    if (m_lastSelectedMusic && m_lastSelectedMusic->playback()) {
        setSoundBoardIntensityParameterValue(*m_lastSelectedMusic->playback(), intensity);
    }
    if (m_currentMusic) {
        smoothIntensityAndMoodDevMenu(m_mood, m_mood, targetFormula(),
            m_collaborators.playbackConfig.smoothing(), m_previousIntensity, m_intensity);
    }
}

// The mirror of updateIntensity(): from mood 1 to 3, the layers start at the volumes for 1 and aim
// at those for 3, with the intensity unchanged. The old mood has to be saved before it is
// overwritten, as it is the starting point.
void PlayMusicScreenState::updateMood(int mood)
{
    m_previousMood = m_mood;
    m_mood = mood;
    Q_EMIT changed();
    if (m_lastSelectedMusic && m_lastSelectedMusic->playback()) {
        setSoundBoardMoodParameterValue(*m_lastSelectedMusic->playback(), mood);
    }
    if (m_currentMusic) {
        smoothIntensityAndMoodDevMenu(m_previousMood, m_mood, targetFormula(),
            m_collaborators.playbackConfig.smoothing(), m_intensity, m_intensity);
    }
}

// Only flips the flag targetFormula() reads. The other curve reaches the layers with the next
// selection, mood change or intensity change.
void PlayMusicScreenState::setCombat(bool combat)
{
    if (m_combat == combat) {
        return;
    }
    m_combat = combat;
    Q_EMIT changed();
}

// Acts on the last selected music, whether or not it is still current, and does nothing when that
// has no playback.
void PlayMusicScreenState::smoothIntensityAndMoodDevMenu(int startMood, int targetMood,
    const Formula& formula, const AppPlaybackSmoothingConfig& smoothing, double startIntensity,
    double targetIntensity)
{
    const std::shared_ptr<Music> music = m_lastSelectedMusic;
    if (!music || !music->playback()) {
        return;
    }
    const QList<double> targets = music->calculateBalancedLayerVolumes(targetMood, formula, targetIntensity);
    // The start volumes are passed as a function that captures locals by reference, so it may only
    // be called before this method returns.
    m_collaborators.levelsSmoother->resetSmoothee(music->playback(), targets,
        [&] { return music->calculateBalancedLayerVolumes(startMood, formula, startIntensity); });
    m_collaborators.levelsSmoother->scheduleTimer(std::chrono::milliseconds(smoothing.duration()),
        PeriodicTimer::configuredInterval(std::chrono::milliseconds(smoothing.interval()),
            std::chrono::milliseconds(PlaybackDefaults::smoothingInterval),
            QStringLiteral("smoothing.interval")));
}

} // namespace sonorell
