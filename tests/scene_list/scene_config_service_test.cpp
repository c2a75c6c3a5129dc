/*
 * Checks how SceneConfigService turns the state of the board into a SceneConfig and whether that
 * scene gives the same state back. The tests set values on the fixture's holders, drain the event
 * loop so that the changes settle, call createScene() and compare the stored parameters. One test
 * closes the circle by sending the snapshot to the scene holder as a selection. The last one
 * builds the service from incomplete scopes and expects an exception.
 */
#include "scene_list_fixture.h"

#include "support/qt_printers.h"

#include "common/utils/uuid_v1.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::testing;

namespace {

class SceneConfigServiceTest : public SceneListFixture {
protected:
    // Built anew on each call from the fixture's scope, so no test carries a service over to
    // another.
    SceneConfigService service() { return SceneConfigService::fromContext(*scope()); }
};

// Each mood index and situation as the snapshot stores it, and what the board makes of the stored
// texts when the scene is applied again.
TEST_F(SceneConfigServiceTest, SnapshotStoresDefaultSituationWordsAndMoodsThatRestore)
{
    // A preset that renames its situations must not change the stored words.
    m_situations->apply({ std::make_shared<const SituationMappingConfig>(
        QStringLiteral("Calm"), QStringLiteral("Dread"), QStringLiteral("Fight")) });
    struct Case {
        int situationButton;
        int mood;
        QString situation;
        QString moodText;
        int restoredMood;
    };
    // Moods 0, 1 and 2 are stored as dark, neutral and bright. An index outside that range, here
    // -1 and 3, is stored as an empty text, and applying an empty text yields neutral, so both
    // cases come back as 1.
    for (const Case& c : { Case { 0, 0, "relaxed", "dark", 0 }, Case { 1, 1, "action", "neutral", 1 },
             Case { 2, 2, "suspense", "bright", 2 }, Case { 0, -1, "relaxed", "", 1 },
             Case { 1, 3, "action", "", 1 } }) {
        SCOPED_TRACE(c.mood);
        const SituationRef situation = m_situations->situationAtButtonIndex(c.situationButton);
        m_body->situation().setSituation(situation);
        m_mood->setMood(c.mood);
        tests::drainEvents();
        const SceneConfig scene = service().createScene();
        EXPECT_EQ(scene.parameters().situation(), c.situation);
        EXPECT_EQ(scene.parameters().mood(), c.moodText);

        // Applied back: the same situation (not relaxed for a renamed label) and the mood.
        m_body->situation().setSituation(m_situations->situationAtButtonIndex((c.situationButton + 1) % 3));
        // The situation has just been moved on, for button 1 to (1 + 1) % 3 = 2, so the check
        // below holds because the scene was applied and not because the old situation was left
        // standing.
        m_mood->setMood(0);
        m_sceneBloc->add(SceneSelected(std::make_shared<const SceneConfig>(scene)));
        tests::drainEvents();
        EXPECT_EQ(m_body->situation().state()->id(), situation->id());
        EXPECT_EQ(m_mood->state(), c.restoredMood);
    }
}

TEST_F(SceneConfigServiceTest, SnapshotHoldsTheBoardUnderANewTimeBasedId)
{
    m_body->localButton().setButtonIndex(2);
    m_intensity->setIntensity(0.42);
    m_body->volumeControls().add(VolumeControlsMusicLocalGlobalVolumeChanged(0.6, 0.3, 0.1));
    const GlobalList& globals = m_facade->globalRepository()->globals();
    ASSERT_FALSE(globals.isEmpty());
    m_body->globalSelection().add(GlobalSelectionGlobalSelected(globals.first()));
    m_body->globalSelection().add(GlobalSelectionGlobalIntensityChanged(0.7));
    m_body->musicSelection().setMusicSelection(MusicSelection::empty());
    tests::drainEvents();

    // Taken before the snapshot, so that the scene's time can be held against a lower bound
    // instead of an exact value.
    const MicroDateTime before = MicroDateTime::now();
    const SceneConfig scene = service().createScene();
    const SceneConfig second = service().createScene();

    EXPECT_EQ(scene.name(), QStringLiteral("Current Snapshot Scene"));
    EXPECT_EQ(scene.listPosition(), 0);
    EXPECT_EQ(scene.id().uuid(), scene.id().uuid().toLower());
    EXPECT_EQ(QUuid(scene.id().uuid()).version(), QUuid::Time);
    EXPECT_NE(scene.id(), second.id());
    EXPECT_FALSE(scene.updatedTime().isUtc());
    EXPECT_GE(scene.updatedTime().microsecondsSinceEpoch(), before.microsecondsSinceEpoch());
    const Parameters& parameters = scene.parameters();
    EXPECT_EQ(parameters.buttonIndex(), 2);
    EXPECT_DOUBLE_EQ(parameters.intensity(), 0.42);
    EXPECT_EQ(parameters.globalsProductionCodes(),
        QStringList { globals.first()->alias().aliasModel().aliasProductionCode() });
    EXPECT_DOUBLE_EQ(parameters.globalsIntensity(), 0.7);
    // The position is compared with the volumes the holder ended up with, in the order music,
    // local, global, rather than with the numbers sent above.
    const VolumeControlsState& volumes = m_body->volumeControls().state();
    EXPECT_EQ(parameters.trianglePosition(),
        (std::vector<double> { volumes.musicVolume, volumes.localVolume, volumes.globalVolume }));
    EXPECT_FALSE(parameters.musicAliasProductionCode().has_value());
    EXPECT_EQ(m_log.messagesContaining(QStringLiteral("[SceneMusic] createScene")).last(),
        QStringLiteral("[MusicSelection] [SceneMusic] createScene: situation=Relaxed, currentMusic=null, "
                       "musicAliasProductionCode=null"));
}

TEST_F(SceneConfigServiceTest, FromContextNamesWhatIsMissing)
{
    auto partial = std::make_shared<AppScope>();
    partial->provide<ILocationAssetMetadataRepository>(m_facade->locationRepository());
    partial->provide<ISituationRepository>(std::static_pointer_cast<ISituationRepository>(m_situations));
    try {
        SceneConfigService::fromContext(*partial);
        FAIL() << "no holders given";
    } catch (const SRException& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("LocalButtonCubit")))
            << error.message().toStdString();
    }
    // A null entry has to count as missing, even though the scope this one is built from does have
    // the repository.
    auto withoutSituations = std::make_shared<AppScope>(scope());
    withoutSituations->provide<ISituationRepository>(nullptr);
    EXPECT_THROW(SceneConfigService::fromContext(*withoutSituations), SRException);
}

} // namespace
