// A location's playbacks per situation and their destruction after the engine reported them stopped.
#include "entity_fixture.h"

#include "common/entities/local.h"
#include "common/repositories/asset_metadata/load_project.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"

namespace sonorell::testing {
namespace {

const Situation kRelaxedSituation(SituationId::relaxed, 0.125, QStringLiteral("Relaxed"));
// The location's folder and asset name plus the extension; the first test checks "loc-1/forest" as
// the asset location.
const QString kForestModel = QStringLiteral("loc-1/forest.kesamodel");

class LocalPlaybacks : public ContentEngineFixture {
protected:
    void SetUp() override
    {
        ContentEngineFixture::SetUp();
        place(kForestModel, QStringLiteral("forest.kesamodel"));
        load();
        // The model file has to be in place and the engine content loaded before this.
        // stoppedPlayback later looks its pages up in the "locals" stack.
        run(LoadProject(QStringLiteral("locals")).load({ { kForestModel, kRelaxed } }));
        LocalAsset asset(variant(QStringLiteral("loc-1"), QStringLiteral("forest")), QStringLiteral("Forest"),
            std::nullopt,
            { LocalSituation(QStringLiteral("relaxed"), UuidValue(text(kRelaxed)), {}),
                LocalSituation(QStringLiteral("mystical"), UuidValue(text(kAction)), {}) });
        // The location gets the virtual timers, so its wait before a destruction passes only when
        // a test advances them.
        m_local = Local::create(LocalConfig(QStringLiteral("L-1"), 4),
            typedAlias<LocalAlias>(QStringLiteral("L-1"), QStringLiteral("Forest"), std::move(asset)),
            m_timers);
    }

    // A playback of the page that has played and been un-selected: the engine reports it stopped.
    std::shared_ptr<KesaPagePlayback> stoppedPlayback(const QUuid& page)
    {
        auto playback = KesaPage::withUuid(page, stack(QStringLiteral("locals")))->createPlayback();
        // The playback has to be stopped before it is handed out, because the location destroys
        // only playbacks that are stopped when the wait ends.
        playUntilStopped(*playback);
        return playback;
    }

    // Started without waiting for the end: the task finishes only after its delay, and the test
    // itself must move the timers for that.
    void destroyRelaxed() { startDetached(m_local->destroyPlaybackLocals(kRelaxedSituation)); }

    // Leaves out the start of the tag, so that both "[C:Local] " and "[Local] " lines are found.
    QStringList localLines() const { return m_log->lines().filter(QStringLiteral("Local] ")); }

    // Declared before m_local, so the timers are destroyed after the location that uses them.
    tests::VirtualTimers m_timers;
    std::shared_ptr<Local> m_local;
};

TEST_F(LocalPlaybacks, KnowsItsAssetAndKeepsOnePlaybackPerSituationInOrder)
{
    EXPECT_EQ(m_local->id(), QStringLiteral("loc-1"));
    EXPECT_EQ(m_local->buttonIndex(), 4);
    EXPECT_EQ(m_local->assetLocation(), QStringLiteral("loc-1/forest"));
    EXPECT_EQ(m_local->assetName(), QStringLiteral("forest"));

    const auto relaxed = stoppedPlayback(kRelaxed);
    const auto first = stoppedPlayback(kAction);
    const auto second = stoppedPlayback(kAction);
    m_local->setPlayback(QStringLiteral("mystical"), first);
    m_local->setPlayback(QStringLiteral("relaxed"), relaxed);
    // Replaces the first playback under the same name. The situation keeps its place, so
    // "mystical" still comes before "relaxed" below.
    m_local->setPlayback(QStringLiteral("mystical"), second);
    // Setting null adds no entry to the list of playbacks.
    m_local->setPlayback(QStringLiteral("combat"), nullptr);
    EXPECT_EQ(m_local->allPlaybacks(), (QList<std::shared_ptr<KesaPagePlayback>> { second, relaxed }));
    EXPECT_EQ(m_local->playback(QStringLiteral("relaxed")), relaxed);
    EXPECT_EQ(m_local->playback(QStringLiteral("combat")), nullptr);
}

TEST_F(LocalPlaybacks, AStoppedPlaybackIsDestroyedAndRemoved1500MillisecondsLater)
{
    const auto relaxed = stoppedPlayback(kRelaxed);
    const auto mystical = stoppedPlayback(kAction);
    m_local->setPlayback(QStringLiteral("relaxed"), relaxed);
    m_local->setPlayback(QStringLiteral("mystical"), mystical);
    const QString handle = QString::number(relaxed->handle());

    destroyRelaxed();
    // One millisecond short of the delay; the next step completes 1500 and pins the exact limit.
    m_timers.advance(std::chrono::milliseconds(1499));
    EXPECT_TRUE(relaxed->isValid()) << "kept while the situation may be selected again";
    m_timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(relaxed->isValid());
    // Asks the engine directly, as isValid alone would not show that the playback is gone there
    // too.
    EXPECT_EQ(KESASIM(kesasim_playback_state)(relaxed->handle()), -1) << "the engine destroyed it";
    // Only the playback of the named situation goes, although the other one is stopped as well.
    EXPECT_EQ(m_local->allPlaybacks(), QList<std::shared_ptr<KesaPagePlayback>> { mystical });
    EXPECT_EQ(localLines(),
        (QStringList { QStringLiteral("A T: [C:Local] destroyPlayback situation:relaxed begin"),
            QStringLiteral("A T: [C:Local] destroyPlayback ") + handle
                + QStringLiteral(" for situation:relaxed"),
            QStringLiteral("A T: [C:Local] destroyPlayback ") + handle
                + QStringLiteral(" for situation:relaxed destroyed and removed."),
            QStringLiteral("A D: [C:Local] destroyPlayback left:{") + QString::number(mystical->handle())
                + QStringLiteral("}") }));
}

TEST_F(LocalPlaybacks, APlaybackSelectedAgainDuringTheWaitIsKept)
{
    const auto relaxed = stoppedPlayback(kRelaxed);
    m_local->setPlayback(QStringLiteral("relaxed"), relaxed);

    destroyRelaxed();
    m_timers.advance(std::chrono::milliseconds(700));
    // Selecting it again in the middle of the wait means that it is no longer stopped when the
    // delay runs out.
    relaxed->selectInstant(0, {});
    // This moves the engine, not m_timers, so it does not count towards the delay: 700 + 800
    // milliseconds already make 1500.
    advance(100);
    m_timers.advance(std::chrono::milliseconds(800));

    // The decision falls at the end of the wait, by the state at that time and not by the one at
    // its start.
    EXPECT_TRUE(relaxed->isValid());
    EXPECT_EQ(m_local->playback(QStringLiteral("relaxed")), relaxed);
    EXPECT_EQ(localLines().last(),
        QStringLiteral("A W: [C:Local] destroyPlayback ") + QString::number(relaxed->handle())
            + QStringLiteral(" for situation:relaxed not stopped. destroy ignored"));
}

TEST_F(LocalPlaybacks, ASituationWhosePlaybackWentMeanwhileIsOnlyLogged)
{
    m_local->setPlayback(QStringLiteral("relaxed"), stoppedPlayback(kRelaxed));
    // The engine reported the stop twice: the first wait destroys, the second finds nothing.
    destroyRelaxed();
    // Both waits start at the same virtual time and run out in the same advance below. The second
    // must cope with an entry that the first has already removed.
    destroyRelaxed();
    m_timers.advance(Local::kDestroyDelay);

    EXPECT_TRUE(m_local->allPlaybacks().isEmpty());
    // Being last, this line shows that the second wait ended with a warning and no second
    // destruction.
    EXPECT_EQ(localLines().last(),
        QStringLiteral("A W: [Local] destroyPlayback situation:relaxed not existing anymore"));
}

} // namespace
} // namespace sonorell::testing
