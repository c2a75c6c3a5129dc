#pragma once

#include "common/models/formula/formula.h"
#include "common/models/situation/situation.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace sonorell {

class AppPlaybackSmoothingConfig;
class IMusicAssetMetadataRepository;
class KesaPagePlayback;
class Local;
class MusicPlaybackCommandPipeline;
class MusicPlaybackFactory;
class MusicSelectionCubit;
class PlaybackLevelsSmoother;

// The music side of the soundboard: turns requests into music commands, pushes parameter changes
// to the musics that play and smooths their layers, and remembers the music playback last
// selected for each location button and each situation.
class MusicPlaybackService {
public:
    static constexpr const char* kTypeName = "MusicPlaybackService";

    MusicPlaybackService(std::shared_ptr<MusicPlaybackCommandPipeline> pipeline,
        QPointer<MusicSelectionCubit> musicSelectionCubit,
        std::shared_ptr<IMusicAssetMetadataRepository> repository,
        std::unique_ptr<PlaybackLevelsSmoother> levelsSmoother,
        std::shared_ptr<MusicPlaybackFactory> playbackFactory);
    ~MusicPlaybackService();
    MusicPlaybackService(const MusicPlaybackService&) = delete;
    MusicPlaybackService& operator=(const MusicPlaybackService&) = delete;

    // Without a code the situation is published as having no music and nothing else happens;
    // without a location nothing happens at all.
    void trySelectMusic(const Formula& targetFormula, std::shared_ptr<Local> location, int mood,
        const std::optional<QString>& musicAliasProductionCode, const Situation& situation, double intensity,
        bool isCombatMusic = false);

    void startPipeline();
    void stopPipeline();
    // stopPipeline for the media pause: the musics that play are not cut, the caller fades them.
    void pausePipeline();
    void clear();

    // Parameter pushes to every music playback that has not stopped.
    void sendIntensity(double intensity);
    // The mood slider's position, rounded to the nearest index (halves away from zero).
    void sendMood(double mood);
    void sendGlobalIntensity(double intensity);
    void setWinLoseParameterValue(int mood);

    // Moves the layers of the musics that play from their levels at the previous mood and
    // intensity to those at the new ones over the smoothing window; the parameters are not touched.
    void smoothIntensityAndMood(int previousMood, int newMood, const Formula& targetFormula,
        const AppPlaybackSmoothingConfig& smoothing, double previousIntensity, double newIntensity);

    // Null when none was selected since the last clear; -1 stands for no location.
    std::shared_ptr<KesaPagePlayback> playbackForMusicByLocal(int buttonIndex) const;
    std::shared_ptr<KesaPagePlayback> playbackForMusicBySituation(const Situation& situation) const;

    // Whether the music of that code sounds as the situation's music, selected last for it and
    // with no other selection waiting or under way.
    bool playsForSituation(const QString& musicAliasProductionCode, const Situation& situation) const;

    const MusicPlaybackCommandPipeline& pipeline() const { return *m_pipeline; }

private:
    // Shared with the commands, which may outlive the service.
    struct Mappings {
        QHash<int, std::shared_ptr<KesaPagePlayback>> byLocal;
        QHash<QString, std::shared_ptr<KesaPagePlayback>> bySituation;
    };

    template <typename Push> void pushToPlayingMusic(const Push& push) const;

    std::shared_ptr<MusicPlaybackCommandPipeline> m_pipeline;
    QPointer<MusicSelectionCubit> m_musicSelectionCubit;
    std::shared_ptr<IMusicAssetMetadataRepository> m_repository;
    std::unique_ptr<PlaybackLevelsSmoother> m_levelsSmoother;
    std::shared_ptr<MusicPlaybackFactory> m_playbackFactory;
    std::shared_ptr<Mappings> m_mappings;
};

} // namespace sonorell
