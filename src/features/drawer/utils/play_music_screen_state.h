#pragma once

#include "common/models/alias/music_alias.h"
#include "common/models/app_playback_config/app_playback_config.h"
#include "common/models/formula/formula.h"
#include "common/models/target_curves/target_curves.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class IAliasRepository;
class KesaPage;
class Music;
class MusicPlaybackFactory;
class PlaybackLevelsSmoother;
class RecoverService;

// What the music test bench works with, made when the bench opens.
struct PlayMusicCollaborators {
    std::shared_ptr<IAliasRepository> aliasRepository;
    // Over the engine's "Music" stack.
    std::shared_ptr<MusicPlaybackFactory> playbackFactory;
    std::shared_ptr<RecoverService> recoverService;
    TargetCurves targetCurves = TargetCurves::defaults();
    AppPlaybackConfig playbackConfig = AppPlaybackConfig::defaults();
    // The bench's own; its window goes on after the bench closes.
    std::shared_ptr<PlaybackLevelsSmoother> levelsSmoother;

    // From the application's objects: the alias repository, the play-state snapshot service, the
    // current configuration's curves and timing, a playback factory on the running engine's Music
    // stack (KesaEngineNotCreatedException without engine) and a new smoother on the scope's time.
    static PlayMusicCollaborators fromScope(const AppScope& scope);
};

// The music test bench's state: plays any installed music straight through the engine, outside
// the soundboard's music pipeline, and moves its layer volumes with mood and intensity. Nothing is
// stopped or unloaded when the bench goes: what plays keeps playing.
class PlayMusicScreenState : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "PlayMusicScreenState";
    static constexpr const char* kAliasNotFound = "Alias not found";

    explicit PlayMusicScreenState(PlayMusicCollaborators collaborators, QObject* parent = nullptr);
    ~PlayMusicScreenState() override;

    // The music aliases, by name in code-unit order.
    QCoro::Task<void> loadMusic();
    // Pauses the current music when the code is its own, else plays the code's music.
    QCoro::Task<void> playOrPause(QString aliasProductionCode);
    void updateIntensity(double intensity);
    void updateMood(int mood);
    void setCombat(bool combat);

    // The layers move from the start mood and intensity to the targets over the smoothing window.
    void smoothIntensityAndMoodDevMenu(int startMood, int targetMood, const Formula& formula,
        const AppPlaybackSmoothingConfig& smoothing, double startIntensity, double targetIntensity);

    const QList<MusicAlias>& musicList() const { return m_musicList; }
    const QList<std::shared_ptr<KesaPage>>& loadedPages() const { return m_loadedPages; }
    const std::optional<QString>& currentCode() const { return m_currentCode; }
    const std::shared_ptr<Music>& currentMusic() const { return m_currentMusic; }
    const std::shared_ptr<Music>& lastSelectedMusic() const { return m_lastSelectedMusic; }
    bool combat() const { return m_combat; }
    int mood() const { return m_mood; }
    double intensity() const { return m_intensity; }
    int previousMood() const { return m_previousMood; }
    double previousIntensity() const { return m_previousIntensity; }
    // `combatMusic` while combat is on, `music` otherwise.
    const Formula& targetFormula() const;

Q_SIGNALS:
    // Each change the screen shows.
    void changed();

private:
    QCoro::Task<std::shared_ptr<Music>> setMusicPlayback(QString aliasProductionCode);
    // Once started, runs to its end on the engine even when the bench closes meanwhile.
    QCoro::Task<void> selectMusic(std::shared_ptr<Music> music, int mood, double intensity);

    PlayMusicCollaborators m_collaborators;
    QList<MusicAlias> m_musicList;
    QList<std::shared_ptr<KesaPage>> m_loadedPages;
    std::optional<QString> m_currentCode;
    std::shared_ptr<Music> m_currentMusic;
    bool m_combat = false;
    int m_mood = 1;
    double m_intensity = 0.5;
    int m_previousMood = 1;
    double m_previousIntensity = 0.5;
    std::shared_ptr<Music> m_lastSelectedMusic;
};

} // namespace sonorell
