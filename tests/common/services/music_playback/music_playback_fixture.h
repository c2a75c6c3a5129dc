#pragma once

#include "support/engine_time.h"
#include "support/flat_layer.h"
#include "support/installed_content_fixture.h"
#include "support/virtual_timers.h"

#include "common/entities/local.h"
#include "common/entities/music.h"
#include "common/models/alias/local_alias.h"
#include "common/repositories/asset_metadata/music_asset_metadata_repository.h"
#include "common/repositories/situation/situation_repository.h"
#include "common/services/music_playback/music_playback_command_pipeline.h"
#include "common/services/music_playback/music_playback_service.h"
#include "common/services/playback_factory/music_playback_factory.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/utils/playback_levels_smoother.h"

#include <chrono>
#include <memory>

namespace sonorell::testing {

namespace music {

// Four musics of tests/data/engine/tracks.kesamodel, each in a folder of its own.
inline const QStringList kCodes { "MUS-THEME", "MUS-CHASE", "MUS-LAMENT", "MUS-FANFARE" };

inline QUuid page(int index)
{
    return QUuid(QStringLiteral("44444444-5555-4666-8777-88888888880%1").arg(index + 1));
}

inline QString assetId(int index)
{
    return QStringLiteral("0e000000-0000-4000-8000-00000000000%1").arg(index + 1);
}

inline const Situation& situation(const char* id)
{
    static const SituationRepository repository;
    return *repository.situationWithId(QString::fromLatin1(id));
}

} // namespace music

// The music pipeline and service over installed music on the stand-in's "Music" stack (brought up
// by the integration service), an encrypted database and one virtual time for the program's
// timers and the engine's clock. The forest location sits on button 2.
class MusicPlaybackFixture : public InstalledContentFixture {
protected:
    static constexpr int kForestButton = 2;

    void SetUp() override
    {
        InstalledContentFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (int i = 0; i < music::kCodes.size(); ++i) {
            place(
                music::assetId(i) + QStringLiteral("/tracks.kesamodel"), QStringLiteral("tracks.kesamodel"));
            addAlias(music::kCodes[i],
                std::make_shared<const MusicAsset>(fields(music::assetId(i), QStringLiteral("tracks")),
                    UuidValue(text(music::page(i))), std::nullopt, musicLayers()));
        }
        load();
        const std::optional<Alias> forest = waitForTask(m_aliases->read(QStringLiteral("LOC-FOREST")));
        ASSERT_TRUE(forest.has_value());
        m_forest = Local::create(LocalConfig(QStringLiteral("LOC-FOREST"), kForestButton),
            LocalAlias::fromAlias(*forest), m_timers);
        m_repository = std::make_shared<MusicAssetMetadataRepository>(m_aliases);
        m_cubit = std::make_unique<MusicSelectionCubit>();
    }

    void TearDown() override
    {
        m_service.reset();
        m_pipeline.reset();
        InstalledContentFixture::TearDown();
    }

    static QString text(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces); }

    // Two layers that the mood weighs differently: dark favours the first, bright the second.
    static std::vector<Layer> musicLayers()
    {
        return { tests::flatLayer(0, 0.4, { 1.0, 1.0, 0.2 }), tests::flatLayer(1, 0.4, { 0.2, 1.0, 1.0 }) };
    }

    MusicPlaybackService& service(int maximum = 2)
    {
        if (!m_service) {
            m_pipeline = std::make_shared<MusicPlaybackCommandPipeline>(maximum, m_timers);
            m_service = std::make_unique<MusicPlaybackService>(m_pipeline, m_cubit.get(), m_repository,
                std::make_unique<PlaybackLevelsSmoother>(m_clock, m_timers),
                std::make_shared<MusicPlaybackFactory>());
        }
        return *m_service;
    }

    void request(int music, const char* situation = "relaxed", bool combat = false)
    {
        request(music::kCodes[music], situation, combat);
    }
    void request(const QString& code, const char* situation = "relaxed", bool combat = false)
    {
        service().trySelectMusic(
            m_target, m_forest, m_mood, code, music::situation(situation), m_intensity, combat);
    }

    void advance(std::chrono::milliseconds elapsed) { advanceEngineAndTimers(m_timers, elapsed); }

    // The program's time alone: the engine holds back its reports, as during a slow page load.
    void advanceProgramOnly(std::chrono::milliseconds elapsed)
    {
        m_timers.advance(elapsed);
        tests::drainEvents();
    }

    static bool selected(const std::shared_ptr<KesaPagePlayback>& playback)
    {
        return playback && playback->isValid() && KESASIM(kesasim_playback_selected)(playback->handle()) == 1;
    }

    static float parameter(const std::shared_ptr<KesaPagePlayback>& playback, const char* name)
    {
        return KESASIM(kesasim_playback_parameter)(playback->handle(), name);
    }

    static std::vector<float> layerVolumes(const std::shared_ptr<KesaPagePlayback>& playback)
    {
        std::vector<float> volumes(2);
        KESASIM(kesasim_playback_layer_volumes)(playback->handle(), volumes.data(), 2);
        return volumes;
    }

    // The codes of the music entries made so far, in order.
    QStringList loadedCodes() const
    {
        QStringList codes;
        for (const auto& entry : m_repository->musics()) {
            codes << entry->alias().aliasModel().aliasProductionCode();
        }
        return codes;
    }

    // How many music playbacks the engine has selected at this moment.
    int selectedCount() const
    {
        int count = 0;
        for (const auto& entry : m_repository->musics()) {
            for (const auto& playback : entry->playbacks()) {
                count += selected(playback) ? 1 : 0;
            }
        }
        return count;
    }

    QStringList musicSelectionLines() const
    {
        return m_log->lines().filter(QStringLiteral("[MusicSelection] "));
    }

    tests::VirtualTimers m_timers { std::chrono::milliseconds(1'700'000'000'000) };
    // The same virtual time as the clock of the levels smoother.
    std::shared_ptr<const IClock> m_clock { std::shared_ptr<const IClock>(), &m_timers };
    std::shared_ptr<Local> m_forest;
    std::shared_ptr<MusicAssetMetadataRepository> m_repository;
    std::unique_ptr<MusicSelectionCubit> m_cubit;
    std::shared_ptr<MusicPlaybackCommandPipeline> m_pipeline;
    std::unique_ptr<MusicPlaybackService> m_service;
    Formula m_target = tests::flatCurve(1.0);
    int m_mood = 1;
    double m_intensity = 0.5;
};

} // namespace sonorell::testing
