// The soundboard body's holders and their wiring on installed content and the engine stand-in.
#include "support/added_events.h"
#include "support/soundboard_fixture.h"
#include "support/qt_printers.h"
#include "support/usage_recorder.h"

#include "common/entities/local.h"
#include "common/entities/music.h"
#include "common/models/alias/music_alias.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "features/soundboard/blocs/combat/combat_bloc.h"
#include "features/soundboard/blocs/global_selection/global_selection_bloc.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/blocs/music_selection_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/blocs/volume_controls/volume_controls_bloc.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

using namespace std::chrono_literals;

class SoundboardBodyHoldersTest : public SoundboardFixture {
protected:
    void SetUp() override
    {
        SoundboardFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        UsageTracker::instance().registerApplication(m_usage);
        m_mediaItems
            = m_audioService->handler()->mediaItem().listen([this](const std::optional<MediaItem>& item) {
                  if (item) {
                      m_items << item->id + QLatin1Char('|') + item->album;
                  }
              });
        BlocBase::setObserver(m_added);
    }
    void TearDown() override
    {
        BlocBase::setObserver(nullptr);
        SoundboardFixture::TearDown();
    }

    // Forgets what was sent so far.
    void reset()
    {
        tests::drainEvents();
        m_added->events.clear();
        m_usage->record.clear();
        m_items.clear();
    }

    std::shared_ptr<Local> local(int buttonIndex) const
    {
        return m_facade->locationRepository()->localAtButtonLocation(buttonIndex);
    }

    // The events sent by the body to `holders` only.
    QStringList sentTo(const QStringList& holders) const
    {
        QStringList result;
        for (const QString& event : m_added->events) {
            if (holders.contains(event.section(QLatin1Char(':'), 0, 0))) {
                result << event;
            }
        }
        return result;
    }

    std::shared_ptr<tests::AddedEvents> m_added = std::make_shared<tests::AddedEvents>();
    std::shared_ptr<RecordingApplication> m_usage = std::make_shared<RecordingApplication>();
    QStringList m_items;
    BlocBase::Subscription m_mediaItems;
};

struct StartCase {
    const char* name;
    int location;
    const char* situation;
    const char* mediaItem;
    int localButton;
    const char* situationId;
};

class SoundboardBodyStartTest : public SoundboardBodyHoldersTest,
                                public ::testing::WithParamInterface<StartCase> { };

TEST_P(SoundboardBodyStartTest, StartsFromTheSnapshotAndSendsTheFirstMediaItem)
{
    RecoverSnapshot snapshot;
    snapshot.location = GetParam().location;
    snapshot.situation = QString::fromUtf8(GetParam().situation);
    snapshot.intensity = 0.8;
    snapshot.mood = 2;
    SoundboardBodyHolders& body = mountBody(snapshot);

    EXPECT_EQ(m_items.value(0), QString::fromUtf8(GetParam().mediaItem));
    EXPECT_EQ(body.localButton().state(), GetParam().localButton);
    EXPECT_EQ(body.situation().state()->id(), QString::fromUtf8(GetParam().situationId));
    const LocalSelectionStates& state = body.localSelection().state();
    EXPECT_EQ(std::holds_alternative<LocalSelectionEmptyState>(state), GetParam().localButton < 0);
    EXPECT_FALSE(localSelectionBase(state).isPlaying);
    // The snapshot's values, where a fixed 0.5 and 1 would lose the stored play state.
    EXPECT_DOUBLE_EQ(localSelectionBase(state).intensity, 0.8);
    EXPECT_EQ(localSelectionBase(state).mood, 2);
    // Building the body sends nothing but the media item.
    EXPECT_EQ(sentTo({ QStringLiteral("LocalSelectionBloc"), QStringLiteral("VolumeControlsBloc"),
                  QStringLiteral("GlobalSelectionBloc"), QStringLiteral("MusicInfoDisplayBloc") }),
        QStringList());
}

INSTANTIATE_TEST_SUITE_P(Snapshots, SoundboardBodyStartTest,
    ::testing::Values(
        StartCase { "Location", 1, "combat", "LOC-BATTLE:combat|Name LOC-BATTLE - Action", 1, "combat" },
        StartCase { "EmptySlot", 5, "relaxed", "0:relaxed|Relaxed", -1, "relaxed" },
        StartCase {
            "UnknownSituation", 0, "storm", "LOC-FOREST:relaxed|Name LOC-FOREST - Relaxed", 0, "relaxed" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundboardBodyHoldersTest, LocationChangesAreStoredReportedAndShown)
{
    SoundboardBodyHolders& body = mountBody();
    reset();

    body.localSelection().add(LocalSelectionDecisivelySelected(local(1)));
    tests::drainEvents();
    EXPECT_EQ(storedSnapshot().location, 1);
    EXPECT_EQ(body.localButton().state(), 1);
    EXPECT_EQ(m_usage->record,
        QStringList({ "LocationSelected|Name LOC-BATTLE (APC: LOC-BATTLE)",
            "LocSitSelected|Battle (APC: LOC-BATTLE) - relaxed" }));
    EXPECT_EQ(m_items, QStringList { "LOC-BATTLE:relaxed|Battle - Relaxed" });

    // The forest of button 2 is another location than that of button 0, though of the same alias;
    // its slot has no label of its own.
    reset();
    body.localSelection().add(LocalSelectionDecisivelySelected(local(2)));
    tests::drainEvents();
    EXPECT_EQ(storedSnapshot().location, 2);
    EXPECT_EQ(m_usage->record.value(1), QStringLiteral("LocSitSelected|null (APC: LOC-FOREST) - relaxed"));
    EXPECT_EQ(m_items, QStringList { "0:relaxed|Relaxed" });

    // Starting playback keeps the location: nothing to report.
    reset();
    body.localSelection().add(LocalSelectionPlaybackStatePlayed());
    advance(500ms);
    EXPECT_EQ(m_usage->record, QStringList());

    // While playing, a long press blends towards the battle: reported with the current location,
    // not stored.
    reset();
    body.localSelection().add(LocalSelectionIndecisivelySelected(local(1)));
    advance(500ms);
    ASSERT_TRUE(std::holds_alternative<LocalSelectionIndecisiveState>(body.localSelection().state()));
    EXPECT_EQ(storedSnapshot().location, 2);
    EXPECT_EQ(body.localButton().state(), 2);
    EXPECT_EQ(m_usage->record.value(1), QStringLiteral("LocSitSelected|null (APC: LOC-FOREST) - relaxed"));

    // Other changes of the same pair send nothing.
    reset();
    body.localSelection().add(LocalSelectionIntensityChanged(0.7));
    body.localSelection().add(LocalSelectionMoodChanged(0));
    advance(500ms);
    ASSERT_TRUE(std::holds_alternative<LocalSelectionIndecisiveState>(body.localSelection().state()));
    EXPECT_EQ(m_usage->record, QStringList());
    EXPECT_EQ(m_items, QStringList());
}

TEST_F(SoundboardBodyHoldersTest, ASituationChangeReachesTheLocationsAndTheMediaItem)
{
    SoundboardBodyHolders& body = mountBody();
    reset();

    body.situation().setSituation(m_situations.situationWithId(QStringLiteral("combat")));
    tests::drainEvents();
    EXPECT_EQ(storedSnapshot().situation, QStringLiteral("combat"));
    EXPECT_EQ(sentTo({ QStringLiteral("LocalSelectionBloc") }),
        QStringList { "LocalSelectionBloc:LocalSelectionSituationChanged" });
    EXPECT_EQ(localSelectionBase(body.localSelection().state()).situation.id(), QStringLiteral("combat"));
    EXPECT_EQ(m_usage->record, QStringList { "LocSitSelected|Forest (APC: LOC-FOREST) - combat" });
    // The capitalised id here; the music listener below shows the label.
    EXPECT_EQ(m_items, QStringList { "LOC-FOREST:combat|Forest - Combat" });

    reset();
    const auto music
        = std::make_shared<Music>(MusicAlias::fromAlias(Alias(aliasModel(QStringLiteral("MUS-VICTORY")),
            std::make_shared<const MusicAsset>(fields(installed::kMusicId, QStringLiteral("music")),
                UuidValue(kVictory.toString(QUuid::WithoutBraces)), std::nullopt, layers(1)))));
    body.favorite().setFavorite(true);
    body.musicSelection().setMusicSelection(MusicSelection::empty().withMusicForSituation(
        music, *m_situations.situationWithId(QStringLiteral("combat"))));
    tests::drainEvents();
    EXPECT_EQ(sentTo({ QStringLiteral("MusicInfoDisplayBloc") }),
        QStringList { "MusicInfoDisplayBloc:MusicInfoDisplayChanged" });
    EXPECT_EQ(
        m_items, QStringList { installed::kForestId + QStringLiteral(":combat|Name LOC-FOREST - Action") });
    EXPECT_FALSE(body.favorite().state());

    // A selection without music for the situation stops the title.
    reset();
    body.musicSelection().setMusicSelection(MusicSelection::empty());
    tests::drainEvents();
    EXPECT_EQ(sentTo({ QStringLiteral("MusicInfoDisplayBloc") }),
        QStringList { "MusicInfoDisplayBloc:MusicInfoDisplayStopped" });
}

TEST_F(SoundboardBodyHoldersTest, GlobalsTellTheVolumeControlsWhetherTheyPlay)
{
    SoundboardBodyHolders& body = mountBody();
    reset();
    ASSERT_FALSE(m_facade->globalRepository()->globals().isEmpty());
    body.globalSelection().add(
        GlobalSelectionGlobalSelected(m_facade->globalRepository()->globals().first()));
    tests::drainEvents();
    EXPECT_EQ(sentTo({ QStringLiteral("VolumeControlsBloc") }),
        QStringList { "VolumeControlsBloc:VolumeControlsGlobalsPlayingChanged" });
}

TEST_F(SoundboardBodyHoldersTest, ShowsEachNewLocationPlaybackErrorOnce)
{
    SoundboardBodyHolders& body = mountBody();
    QSignalSpy shown(&body, &SoundboardBodyHolders::localSelectionErrorShown);
    const auto error = std::make_shared<const LocalPlaybackException>(
        std::make_exception_ptr(SRException(QStringLiteral("no page"))), QStringLiteral("LOC-FOREST"));

    body.localSelection().add(LocalSelectionExceptionOccurred(error));
    body.localSelection().add(LocalSelectionIntensityChanged(0.6));
    body.localSelection().add(LocalSelectionExceptionOccurred(error));
    tests::drainEvents();

    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(0).at(0).toString(), error->toString());
}

TEST_F(SoundboardBodyHoldersTest, ClosesEveryHolderInReverseOrder)
{
    SoundboardBodyHolders& body = mountBody();
    QStringList closed;
    const QList<BlocBase*> holders { &body.localSelection(), &body.globalSelection(), &body.situation(),
        &body.situationButton(), &body.localButton(), &body.musicRepeatMode(), &body.favorite(),
        &body.musicSelection(), &body.volumeControls(), &body.combat(), &body.includeOtherUniverses() };
    for (BlocBase* holder : holders) {
        QObject::connect(holder, &BlocBase::closed, [&closed, holder] { closed << holder->typeName(); });
    }
    body.close();
    EXPECT_EQ(closed,
        QStringList({ "IncludeOtherUniversesCubit", "CombatBloc", "VolumeControlsBloc", "MusicSelectionCubit",
            "FavoriteCubit", "MusicRepeatModeCubit", "LocalButtonCubit", "SituationButtonCubit",
            "SituationCubit", "GlobalSelectionBloc", "LocalSelectionBloc" }));
}

} // namespace
} // namespace sonorell::testing
