// A sound's pool of playbacks on the engine's "Sounds" stack.
#include "entity_fixture.h"

#include "common/entities/sound.h"
#include "common/repositories/asset_metadata/load_project.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"

namespace sonorell::testing {
namespace {

using State = KesaPlaybackState;
using Playbacks = QList<std::shared_ptr<KesaPagePlayback>>;

// Must agree with the variant id and asset name in soundAlias(), because the page is looked for at
// "snd-1/sword" with the model suffix.
const QString kSwordModel = QStringLiteral("snd-1/sword.kesamodel");
const UuidValue kOtherPage(QStringLiteral("11111111-2222-4333-8444-555555555799"));

// The alias shared by the tests; only the density levels vary, as they decide which page is
// played.
SoundAlias soundAlias(std::vector<SoundDensityLevel> levels)
{
    return typedAlias<SoundAlias>(QStringLiteral("S-1"), QStringLiteral("Sword"),
        SoundAsset(variant(QStringLiteral("snd-1"), QStringLiteral("sword")), QStringLiteral("Sword"),
            std::nullopt, std::move(levels)));
}

// The sword's page is the second high level: only the first counts, and the low one never.
const std::vector<SoundDensityLevel> kLevels { SoundDensityLevel(SoundDensity::low, kOtherPage),
    SoundDensityLevel(SoundDensity::high, UuidValue(text(kSwordHit))),
    SoundDensityLevel(SoundDensity::high, kOtherPage) };

class SoundPool : public ContentEngineFixture {
protected:
    // The model is put in place before any test creates the engine. The sound is made here without
    // an engine, which lets a test trigger it in that state.
    void SetUp() override
    {
        ContentEngineFixture::SetUp();
        place(kSwordModel, QStringLiteral("sword.kesamodel"));
        m_sound = Sound::create(SoundConfig(QStringLiteral("S-1"), 3), soundAlias(kLevels));
    }

    // Creates the engine and then loads the sword's page onto the "Sounds" stack.
    // triggerPlayback() plays from a page that is already loaded, so its tests call this; the test
    // of triggerAsync() calls load() alone to leave the page unloaded.
    void loadSword()
    {
        load();
        run(LoadProject(QStringLiteral("Sounds")).load({ { kSwordModel, kSwordHit } }));
    }

    // Copies the queue of the high density in its order, with the playback triggered longest ago
    // in front. A density without a queue gives an empty list, so a test need not tell "no queue"
    // from "empty queue".
    static Playbacks pool(const Sound& sound)
    {
        const auto queue = sound.playbacks().find(SoundDensity::high);
        return queue == sound.playbacks().end() ? Playbacks()
                                                : Playbacks(queue->second.begin(), queue->second.end());
    }

    // The filter matches both "[C:Sound] " and "[Sound] ", so debug lines and warnings come back
    // together in the order they were written.
    QStringList soundLines() const { return m_log->lines().filter(QStringLiteral("Sound] ")); }

    std::shared_ptr<Sound> m_sound;
};

TEST_F(SoundPool, KnowsItsAliasAndAListSoundTakesButton12)
{
    EXPECT_EQ(m_sound->id(), QStringLiteral("snd-1"));
    EXPECT_EQ(m_sound->buttonIndex(), 3);
    EXPECT_EQ(m_sound->assetLocation(), QStringLiteral("snd-1/sword"));
    EXPECT_EQ(m_sound->aliasProductionCode(), QStringLiteral("S-1"));

    // A sound made from the alias alone has no configured button, so it gets index 12 and takes
    // its name from the alias.
    const auto listed = Sound::fromAlias(soundAlias(kLevels));
    EXPECT_EQ(listed->config(), SoundConfig(QStringLiteral("S-1"), 12, QStringLiteral("Sword")));
    EXPECT_TRUE(listed->allPlaybacks().isEmpty());
}

TEST_F(SoundPool, TheFirstTriggerMakesOnePlaybackAtFullDistance)
{
    loadSword();
    const auto playback = m_sound->triggerPlayback();
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback->page()->uuid(), kSwordHit);
    EXPECT_EQ(m_sound->allPlaybacks(), Playbacks { playback });
    // Read straight from the simulated engine, to show that the value arrived there and was not
    // merely kept on this side.
    EXPECT_FLOAT_EQ(KESASIM(kesasim_playback_parameter)(playback->handle(), "distance"), 1.0f);
    // The state changes only as engine time moves on, so the playback needs a moment before it
    // counts as playing.
    advance(30);
    EXPECT_EQ(playback->state(), State::playing);
    EXPECT_EQ(soundLines(),
        QStringList { QStringLiteral("A D: [C:Sound] [create] playback ")
            + QString::number(playback->handle()) + QStringLiteral(" object") });
}

TEST_F(SoundPool, SixRapidTriggersUseFivePlaybacksAndTheSixthReusesTheFirst)
{
    loadSword();
    // The call counter covers the whole engine session, so the tests compare against its value
    // before the triggers.
    const int created = calls("KesaPlaybackStack_CreatePlayback");
    Playbacks triggered;
    // Six triggers 10 ms apart fall within the length of the sound, so none of the earlier
    // playbacks has stopped when the next is asked for. The pool grows to five, and the sixth
    // trigger has to take a running one.
    for (int i = 0; i < 6; ++i) {
        triggered << m_sound->triggerPlayback();
        advance(10);
    }
    EXPECT_EQ(calls("KesaPlaybackStack_CreatePlayback"), created + 5);
    EXPECT_EQ(pool(*m_sound).size(), 5);
    EXPECT_EQ(triggered[5], triggered[0]);
    // A set of the raw pointers has five members only if the first five triggers gave five
    // different playbacks.
    EXPECT_EQ(QSet<KesaPagePlayback*>({ triggered[0].get(), triggered[1].get(), triggered[2].get(),
                                          triggered[3].get(), triggered[4].get() })
                  .size(),
        5);
    // Triggered last goes last: the next trigger takes the one triggered longest ago.
    EXPECT_EQ(
        pool(*m_sound), (Playbacks { triggered[1], triggered[2], triggered[3], triggered[4], triggered[0] }));
}

TEST_F(SoundPool, AStoppedPlaybackIsReusedWithoutGrowing)
{
    loadSword();
    const auto first = m_sound->triggerPlayback();
    // 600 ms is long enough for the sword to finish, which the ASSERT confirms before the reuse is
    // tested.
    advance(600);
    ASSERT_EQ(first->state(), State::stopped);
    const int created = calls("KesaPlaybackStack_CreatePlayback");
    EXPECT_EQ(m_sound->triggerPlayback(), first);
    EXPECT_EQ(calls("KesaPlaybackStack_CreatePlayback"), created);
    advance(30);
    EXPECT_EQ(first->state(), State::playing);
}

TEST_F(SoundPool, NothingPlaysWithoutHighLevelEngineOrStack)
{
    // No engine yet.
    EXPECT_EQ(m_sound->triggerPlayback(), nullptr);
    loadSword();
    // The low level names the sword's own loaded page, so the refusal is due to the density and
    // not to a missing page.
    const auto lowOnly = Sound::create(SoundConfig(QStringLiteral("S-2"), 0),
        soundAlias({ SoundDensityLevel(SoundDensity::low, UuidValue(text(kSwordHit))) }));
    const int created = calls("KesaPlaybackStack_CreatePlayback");
    EXPECT_EQ(lowOnly->triggerPlayback(), nullptr);
    EXPECT_EQ(run(lowOnly->triggerAsync()), nullptr);
    EXPECT_EQ(calls("KesaPlaybackStack_CreatePlayback"), created);
    EXPECT_TRUE(lowOnly->allPlaybacks().isEmpty());

    // The engine is still there and only the stack is gone; triggering then gives nullptr instead
    // of throwing.
    KesaEngine::instance()->playbackStackFactory().destroy(QStringLiteral("Sounds"));
    EXPECT_EQ(m_sound->triggerPlayback(), nullptr);
}

TEST_F(SoundPool, TriggerAsyncLoadsThePageOnce)
{
    load();
    // Two calls may add one load between them: the first loads the page, the second finds it
    // loaded and just triggers. As the first playback is still running, the second call adds
    // another to the pool.
    const int loads = calls("KesaPlaybackStack_LoadPages");
    const auto first = run(m_sound->triggerAsync());
    const auto second = run(m_sound->triggerAsync());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(calls("KesaPlaybackStack_LoadPages"), loads + 1);
    EXPECT_EQ(m_sound->page(), first->page());
    EXPECT_TRUE(m_sound->page()->loaded());
    EXPECT_EQ(m_sound->page()->stack(), stack(QStringLiteral("Sounds")));
    EXPECT_EQ(pool(*m_sound), (Playbacks { first, second }));

    // A load that fails fails the call.
    const auto missing = Sound::create(SoundConfig(QStringLiteral("S-3"), 1),
        typedAlias<SoundAlias>(QStringLiteral("S-3"), QStringLiteral("Gone"),
            SoundAsset(variant(QStringLiteral("snd-3"), QStringLiteral("gone")), QStringLiteral("Gone"),
                std::nullopt, { SoundDensityLevel(SoundDensity::high, kOtherPage) })));
    // settle() keeps the error of the finished task so that its text can be read. The page that
    // failed to load is not kept by the sound.
    const auto failed = settle(missing->triggerAsync());
    ASSERT_TRUE(failed->done);
    EXPECT_TRUE(failed->errorText().startsWith(QStringLiteral("Engine error (loadPages): ")))
        << failed->errorText().toStdString();
    EXPECT_EQ(missing->page(), nullptr);
}

TEST_F(SoundPool, DestroyPlaybackDestroysOnlyAStoppedPooledPlayback)
{
    loadSword();
    // The triggers are 300 ms apart. By the second check the first playback has run for 600 ms and
    // stopped, while the second has run for 300 ms and still plays.
    const auto first = m_sound->triggerPlayback();
    advance(300);
    const auto second = m_sound->triggerPlayback();
    advance(300);
    ASSERT_EQ(first->state(), State::stopped);
    ASSERT_NE(second->state(), State::stopped);
    const qsizetype linesBefore = soundLines().size();

    m_sound->destroyPlayback(SoundDensity::high, 987654);
    EXPECT_EQ(soundLines().size(), linesBefore) << "an unknown handle is silent";
    EXPECT_EQ(pool(*m_sound).size(), 2);

    // A running playback is refused with a warning and stays both valid and in the pool, unlike
    // music, which is destroyed regardless.
    m_sound->destroyPlayback(SoundDensity::high, second->handle());
    EXPECT_TRUE(second->isValid());
    EXPECT_EQ(soundLines().last(),
        QStringLiteral("A W: [Sound] Sword playback ") + QString::number(second->handle())
            + QStringLiteral(" object is not stopped"));

    m_sound->destroyPlayback(SoundDensity::high, first->handle());
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(pool(*m_sound), Playbacks { second });
    EXPECT_EQ(soundLines().last(),
        QStringLiteral("A D: [C:Sound] Sword [destroy] playback ") + QString::number(first->handle())
            + QStringLiteral(" object"));

    // No queue was ever made for the low density, so this reports the missing key. It does not
    // search the other densities for the handle.
    m_sound->destroyPlayback(SoundDensity::low, first->handle());
    EXPECT_EQ(soundLines().last(), QStringLiteral("A D: [C:Sound] !_playbacks.containsKey(density)"));
    // Now the second playback has stopped too. The first call removes it and leaves an empty queue
    // under the high density, so the repeated call gives the message for an empty queue and not
    // the one for a missing key.
    advance(600);
    m_sound->destroyPlayback(SoundDensity::high, second->handle());
    m_sound->destroyPlayback(SoundDensity::high, second->handle());
    EXPECT_EQ(
        soundLines().last(), QStringLiteral("A D: [C:Sound] playbackQueue == null || playbackQueue.isEmpty"));
}

} // namespace
} // namespace sonorell::testing
