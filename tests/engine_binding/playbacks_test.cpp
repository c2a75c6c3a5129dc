// Pages, page locations, playbacks and the channel strip on the stand-in: a playback's life from
// creation through fades to destruction, its invalidation and the process-wide registries.
#include "support/stack_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/kesa_channel_strip.h"
#include "engine_binding/model/kesa_page_location.h"

#include <QHash>

#include <unordered_set>

namespace sonorell::testing {
namespace {

using Playbacks = StackFixture;
using State = KesaPlaybackState;

// The steps form one timeline: the fades, the state log and the call counts build on each other,
// so adding a select or a settle in the middle shifts the numbers checked further down.
TEST_F(Playbacks, APlaybackIsSelectedWithAFadeUnSelectedToStoppedAndDestroyed)
{
    const auto stack = createStack(QStringLiteral("locals"));
    const auto page = loadPages(*stack, QStringLiteral("forest.kesamodel"), {kRelaxed}).at(0);
    const auto playback = page->createPlayback();
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(playback->isValid());
    EXPECT_EQ(playback->state(), State::undefined);
    EXPECT_FALSE(playback->selected());
    EXPECT_EQ(playback->page(), page);
    EXPECT_EQ(playback->stack(), stack);
    // The number is kept apart from the object because it is needed after destruction, to ask the
    // engine about the playback and to build the expected trace text.
    const qint64 handle = playback->handle();
    // The log has to be attached before the first select, or it would miss `starting`. The initial
    // `undefined` is not a change and so does not appear in it.
    StateLog log(*playback);

    // The fade is 100 and the three volumes belong to layers 0 to 2. Values such as 0.25 are exact
    // in both double and float, which is why plain equality works after the conversion.
    playback->selectInstant(100, {0.5, 1.0, 0.25});
    EXPECT_EQ(KESASIM(kesasim_playback_fade)(handle), 100);
    float layers[3] = {};
    ASSERT_EQ(KESASIM(kesasim_playback_layer_volumes)(handle, layers, 3), 3);
    EXPECT_EQ(layers[2], 0.25f);
    // Half of the fade has passed, so the playback is still `starting` but already counts as
    // selected. The next 60 bring the total to 110, just past the end of the fade.
    settle(50);
    EXPECT_EQ(playback->state(), State::starting);
    EXPECT_TRUE(playback->selected());
    settle(60);
    EXPECT_EQ(playback->state(), State::playing);

    // The same pattern downwards: 100 of 200 leaves it `stopping`, and 210 in total finishes the
    // fade. `selected` drops at the start of the fade, not at its end.
    playback->unSelectInstant(200);
    settle(100);
    EXPECT_EQ(playback->state(), State::stopping);
    EXPECT_FALSE(playback->selected());
    settle(110);
    EXPECT_EQ(log.states, (std::vector<State>{State::starting, State::playing, State::stopping, State::stopped}));

    // The owner destroys it once it has seen `stopped`.
    playback->destroy();
    EXPECT_FALSE(playback->isValid());
    EXPECT_EQ(KESASIM(kesasim_playback_state)(handle), -1) << "the engine no longer knows the playback";
    // Counted after the first destroy, so the comparison below isolates the second one, which must
    // add no engine call.
    const int destructions = calls("KesaPlaybackStack_DestroyPlayback");
    playback->destroy();
    EXPECT_EQ(calls("KesaPlaybackStack_DestroyPlayback"), destructions) << "an invalid playback is left alone";

    // An invalid playback still prints its old handle and last state, so traces written after
    // destruction can be matched with earlier ones.
    const QString text = QStringLiteral("KesaPagePlayback handle:{") + QString::number(handle) +
                         QStringLiteral("}, selected:{false}, state:{KesaPlaybackState.stopped}");
    EXPECT_EQ(playback->toString(), text);
    EXPECT_EQ(linesContaining(QStringLiteral("KesaPlaybackStack trace destroyPlayback")),
              QStringList{QStringLiteral("KesaPlaybackStack trace destroyPlayback {") + text + QLatin1Char('}')});
    EXPECT_EQ(linesContaining(QStringLiteral("selectPageInstant {")).size(), 1);
    EXPECT_EQ(linesContaining(QStringLiteral("unSelectPageInstant {")).size(), 1);
    const QStringList forwarded = linesContaining(QStringLiteral("_handlePlaybackState"));
    // One forwarded report for each of the four logged states. Index 1 is therefore the second
    // change, to `playing`, reported while the playback was still selected.
    ASSERT_EQ(forwarded.size(), 4);
    EXPECT_EQ(forwarded[1], QStringLiteral("KesaPagePlayback trace _handlePlaybackState forward state "
                                           "{KesaPlaybackStackPlaybackState uuid:{11111111-2222-4333-8444-555555555501}, "
                                           "playback:{") +
                                QString::number(handle) +
                                QStringLiteral("}, selected:{true}, state:{KesaPlaybackState.playing}}"));
    // Creation leaves two traces, one naming only the UUID and one that adds the handle the engine
    // gave out.
    EXPECT_EQ(linesContaining(QStringLiteral("createPlayback for uuid:")),
              (QStringList{QStringLiteral("KesaPlaybackStack trace createPlayback for uuid:"
                                          "{11111111-2222-4333-8444-555555555501}"),
                           QStringLiteral("KesaPlaybackStack trace createPlayback for uuid:"
                                          "{11111111-2222-4333-8444-555555555501} created:{") +
                               QString::number(handle) + QLatin1Char('}')}));

    // Selecting an invalid playback only says so.
    const int selects = calls("KesaPlaybackStack_SelectPageInstant");
    // The page was loaded by UUID and never listed by its project, so its path in the message is
    // the `_unknown.` form.
    EXPECT_EQ(console([&] { playback->selectInstant(0, {}); }),
              "Cannot select page _unknown.11111111-2222-4333-8444-555555555501 with invalid handle.\n");
    EXPECT_EQ(calls("KesaPlaybackStack_SelectPageInstant"), selects);
}

TEST_F(Playbacks, TheMusicStackEndsThePreviousMusicOnAnAdaptiveSelect)
{
    // The stack is created with `true` here, unlike the other stacks in these tests. The behaviour
    // checked below, where one selection ends the previous one, depends on that kind of stack.
    const auto music = createStack(QStringLiteral("Music"), true);
    loadPages(*music, QStringLiteral("music.kesamodel"), {kCombat, kCalm});
    const auto combat = playbackOf(music, kCombat);
    const auto calm = playbackOf(music, kCalm);
    StateLog combatLog(*combat);
    StateLog calmLog(*calm);

    // The flag is read back from the engine: `true` arrives as 1 for combat and `false` as 0 for
    // calm. Settling 1100 is long enough for an adaptive fade to finish.
    combat->selectAdaptive(true);
    settle(1100);
    EXPECT_EQ(combat->state(), State::playing);
    EXPECT_EQ(KESASIM(kesasim_playback_adaptive)(combat->handle()), 1);

    calm->selectAdaptive(false, QList<double>{0.5, 0.75});
    EXPECT_EQ(KESASIM(kesasim_playback_adaptive)(calm->handle()), 0);
    // No time passes here; the reports caused by the select are merely delivered. Both playbacks
    // are thus seen in mid-fade, the old one going down while the new one comes up.
    settle(0);
    EXPECT_EQ(combat->state(), State::stopping);
    EXPECT_EQ(calm->state(), State::starting);
    settle(1100);
    EXPECT_EQ(combatLog.states, (std::vector<State>{State::starting, State::playing, State::stopping, State::stopped}));
    EXPECT_EQ(calmLog.states, (std::vector<State>{State::starting, State::playing}));
    EXPECT_EQ(linesContaining(QStringLiteral("selectPageAdaptive {")).size(), 2);

    calm->unSelectAdaptive();
    settle(1100);
    EXPECT_EQ(calm->state(), State::stopped);
    // Only the explicit call on calm is traced. Combat went to `stopped` without an un-select from
    // this side, so its end was the engine's doing.
    EXPECT_EQ(linesContaining(QStringLiteral("unSelectPageAdaptive {")).size(), 1);
}

TEST_F(Playbacks, APlaybackBecomesInvalidWhenItsPageIsUnloaded)
{
    const auto stack = createStack(QStringLiteral("locals"));
    loadPages(*stack, QStringLiteral("forest.kesamodel"), {kRelaxed, kAction});
    const auto relaxed = playbackOf(stack, kRelaxed);
    const auto action = playbackOf(stack, kAction);
    // Relaxed is set playing so that the unload has something to stop, while action is never
    // selected and shows that an idle playback on another page is untouched.
    relaxed->selectInstant(0, {});
    settle(30);

    EXPECT_TRUE(run(stack->removePages({kRelaxed})));
    EXPECT_FALSE(relaxed->isValid());
    EXPECT_EQ(relaxed->state(), State::stopped) << "the engine stopped it as the page went";
    EXPECT_TRUE(action->isValid());

    // The four counters are summed because only their total matters: none of the four calls below
    // may reach the engine once the handle is invalid.
    const int calls0 = calls("KesaPlaybackStack_SelectPageAdaptive") + calls("KesaPlaybackStack_UnSelectPageInstant") +
                       calls("KesaPlaybackStack_UnSelectPageAdaptive") + calls("KesaPlaybackStack_TriggerPlayback");
    const std::string page = "_unknown.11111111-2222-4333-8444-555555555501";
    EXPECT_EQ(console([&] {
                  relaxed->selectAdaptive(true);
                  relaxed->unSelectInstant();
                  relaxed->unSelectAdaptive();
                  relaxed->trigger();
              }),
              "Cannot select page " + page + " with invalid handle.\nCannot select page " + page +
                  " with invalid handle.\nCannot un-select page " + page +
                  " with invalid handle.\nCannot trigger playback with invalid handle.\n");
    EXPECT_EQ(calls("KesaPlaybackStack_SelectPageAdaptive") + calls("KesaPlaybackStack_UnSelectPageInstant") +
                  calls("KesaPlaybackStack_UnSelectPageAdaptive") + calls("KesaPlaybackStack_TriggerPlayback"),
              calls0);

    // Removing the whole project unloads the rest.
    const auto project = KesaProject::withId(QStringLiteral("forest"), stack);
    run(stack->loadProject(QStringLiteral("forest.kesamodel")));
    EXPECT_TRUE(run(project->remove()));
    // Action was still valid after the first unload, so it is the removal of the project that ends
    // it.
    EXPECT_FALSE(action->isValid());
}

TEST_F(Playbacks, PagesLoadedWithTheirProjectReadLoadedAndTheirPlaybacksEndWithIt)
{
    // Loading the project is the first thing this stack does.
    const auto stack = createStack(QStringLiteral("locals"));
    const auto project = run(stack->loadProject(QStringLiteral("forest.kesamodel")));
    // The page is asked for only after the load has finished, yet it must read as loaded rather
    // than start out as unloaded.
    const auto heard = KesaPage::withUuid(kRelaxed, stack);
    EXPECT_TRUE(heard->loaded());
    // This playback is made before the project is listed and `late` after it, so the two hang on
    // page objects from before and after the replacement. Both must end with the project.
    const auto early = playbackOf(stack, kRelaxed);
    // The engine's list replaces that page under its UUID with one known by path.
    const auto listed = project->getLoadedPages().value();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0]->loaded());
    EXPECT_TRUE(listed[1]->loaded());
    const auto late = playbackOf(stack, kAction);
    early->selectInstant(0, {});
    settle(30);

    EXPECT_TRUE(run(project->remove()));
    // `heard` no longer holds the UUID's entry in the registry, but it must still follow the
    // unload, since callers may have kept it.
    EXPECT_FALSE(heard->loaded());
    EXPECT_FALSE(listed[0]->loaded());
    // One playback was playing and the other never selected; unloading invalidates them alike.
    EXPECT_FALSE(early->isValid());
    EXPECT_FALSE(late->isValid());
    const int triggers = calls("KesaPlaybackStack_TriggerPlayback");
    EXPECT_EQ(console([&] { late->trigger(); }), "Cannot trigger playback with invalid handle.\n");
    EXPECT_EQ(calls("KesaPlaybackStack_TriggerPlayback"), triggers);
}

TEST_F(Playbacks, DestroyingAStackInvalidatesItsPlaybacksOnly)
{
    const auto locals = createStack(QStringLiteral("locals"));
    const auto globals = createStack(QStringLiteral("Globals"));
    loadPages(*locals, QStringLiteral("forest.kesamodel"), {kRelaxed});
    loadPages(*globals, QStringLiteral("forest.kesamodel"), {kRelaxed});
    const auto local = playbackOf(locals, kRelaxed);
    const auto global = playbackOf(globals, kRelaxed);
    // The same page UUID is loaded on both stacks, so only the handle tells the two playbacks
    // apart.
    EXPECT_NE(local->handle(), global->handle());

    m_factory->destroy(QStringLiteral("locals"));
    // The test still holds the playback object, which outlives the engine's stack and merely turns
    // invalid. The factory, by contrast, forgets the stack at once.
    EXPECT_FALSE(local->isValid());
    EXPECT_EQ(m_factory->get(QStringLiteral("locals")), nullptr);
    EXPECT_TRUE(global->isValid());

    global->selectInstant(0, {});
    settle(30);
    EXPECT_EQ(global->state(), State::playing) << "the other stack's reports still arrive";
    global->trigger();
    EXPECT_EQ(linesContaining(QStringLiteral("triggerPlayback {")).size(), 1);
}

TEST_F(Playbacks, HandlesAreNeverReusedAndARegisteredHandleCannotBeTakenTwice)
{
    const auto stack = createStack(QStringLiteral("Sounds"));
    loadPages(*stack, QStringLiteral("sword.kesamodel"), {kSwordHit});
    const auto first = playbackOf(stack, kSwordHit);
    const qint64 firstHandle = first->handle();
    first->destroy();
    const auto second = playbackOf(stack, kSwordHit);
    EXPECT_NE(second->handle(), firstHandle);

    // The refused attempt must leave the existing registration intact; the trigger and the
    // `playing` state below show that reports still reach the first holder.
    EXPECT_EQ(raised([&] { KesaPlayback::create(stack, second->handle()); }),
              QStringLiteral("Exception: Handle already exists."));
    // The first holder keeps the handle and its reports.
    second->trigger();
    settle(30);
    EXPECT_EQ(second->state(), State::playing);
    EXPECT_TRUE(second->isValid());

    // A handle the destroyed playback gave up may be held by a new object: the registry let it go.
    const auto revived = KesaPlayback::create(stack, firstHandle);
    // Validity speaks of the object's handle, not of the engine, which has already destroyed the
    // playback behind this number.
    EXPECT_TRUE(revived->isValid());
    // `destroy()` would not do here: it invalidates only when the engine confirms a destruction,
    // and the engine has no such playback left.
    revived->invalidate();

    // Handle 0 means no playback. An object is still returned, but it is invalid from the start.
    const auto none = KesaPlayback::create(stack, 0);
    EXPECT_FALSE(none->isValid());

    // A one-shot sound ends by itself.
    settle(600);
    EXPECT_EQ(second->state(), State::stopped);
}

TEST_F(Playbacks, OnlyReportsThatChangeSomethingAreForwarded)
{
    const auto stack = createStack(QStringLiteral("locals"));
    loadPages(*stack, QStringLiteral("forest.kesamodel"), {kRelaxed});
    const auto playback = playbackOf(stack, kRelaxed);
    StateLog log(*playback);
    // Of the four reports, the first changes the state, the second repeats it, the third changes
    // only `selected`, and the last names a handle nobody holds. Two are forwarded, which is why
    // `playing` appears twice in the log.
    postStateReport(*stack, playback->handle(), State::playing, false);
    postStateReport(*stack, playback->handle(), State::playing, false);
    postStateReport(*stack, playback->handle(), State::playing, true);
    postStateReport(*stack, 424242, State::stopped, false);
    // Posted reports are delivered through the event loop, so nothing can be checked before it has
    // been drained.
    tests::drainEvents();
    EXPECT_EQ(log.states, (std::vector<State>{State::playing, State::playing}));
    EXPECT_TRUE(playback->selected());
    EXPECT_EQ(linesContaining(QStringLiteral("_handlePlaybackState")).size(), 2);
}

TEST_F(Playbacks, PagesAreRegisteredByPathAndByUuid)
{
    const auto stack = createStack(QStringLiteral("locals"));
    const auto placeholder = KesaPage::withUuid(kRelaxed, stack);
    // With only a UUID known, the path is made up as `_unknown.` plus the UUID. The id is the part
    // after the dot, as `forest.relaxed` gives `relaxed` further down. The made-up path is
    // registered too, so a lookup by it finds the same page.
    EXPECT_EQ(placeholder->path(), QStringLiteral("_unknown.11111111-2222-4333-8444-555555555501"));
    EXPECT_EQ(placeholder->id(), QStringLiteral("11111111-2222-4333-8444-555555555501"));
    EXPECT_EQ(KesaPage::withPath(placeholder->path(), stack), placeholder);
    EXPECT_FALSE(placeholder->loaded());
    EXPECT_EQ(placeholder->toString(), QStringLiteral("KesaPage '11111111-2222-4333-8444-555555555501' "
                                                      "(path: '_unknown.11111111-2222-4333-8444-555555555501', "
                                                      "UUID: 11111111-2222-4333-8444-555555555501)"));

    // The engine cannot play a page it has not loaded: no handle, no playback.
    EXPECT_EQ(placeholder->createPlayback(), nullptr);

    // A page known by path takes over the UUID's entry; the placeholder stays what it was.
    const auto project = run(stack->loadProject(QStringLiteral("forest.kesamodel")));
    EXPECT_TRUE(placeholder->loaded()) << "the placeholder heard the load report";
    const auto pages = project->getLoadedPages().value();
    // From here two objects stand for one UUID: lookups give the page known by path, while earlier
    // holders keep the placeholder.
    EXPECT_NE(pages[0], placeholder);
    EXPECT_EQ(KesaPage::withUuid(kRelaxed, stack), pages[0]);
    EXPECT_EQ(pages[0]->toString(), QStringLiteral("KesaPage 'relaxed' (path: 'forest.relaxed', "
                                                   "UUID: 11111111-2222-4333-8444-555555555501)"));
    EXPECT_EQ(pages[0]->initializeUuid(kAction)->uuid(), kRelaxed) << "a page's UUID never changes";

    // Pages of one stack are not the pages of another.
    const auto other = createStack(QStringLiteral("Globals"));
    EXPECT_NE(KesaPage::withUuid(kRelaxed, other), pages[0]);

    const auto pathOnly = KesaPage::withPath(QStringLiteral("plain"), stack);
    EXPECT_EQ(pathOnly->id(), QStringLiteral("plain"));
    EXPECT_EQ(pathOnly->toString(), QStringLiteral("KesaPage 'plain' (path: 'plain', UUID: null)"));
    // A page without a UUID is turned away before the engine is asked, hence the unchanged count.
    // The placeholder above had a UUID and got no playback because the engine gave no handle.
    const int creations = calls("KesaPlaybackStack_CreatePlayback");
    EXPECT_EQ(console([&] { EXPECT_EQ(pathOnly->createPlayback(), nullptr); }),
              "Cannot create playback of page plain with unknown UUID.\n");
    EXPECT_EQ(calls("KesaPlaybackStack_CreatePlayback"), creations);
}

TEST_F(Playbacks, VolumesGoThroughTheChannelStripAndParametersAreReadOnce)
{
    const auto stack = createStack(QStringLiteral("locals"));
    loadPages(*stack, QStringLiteral("forest.kesamodel"), {kRelaxed});
    const auto playback = playbackOf(stack, kRelaxed);
    // Addresses are compared, not values: the playback uses its stack's strip and has none of its
    // own.
    EXPECT_EQ(&playback->channelStrip(), &stack->channelStrip());

    EXPECT_EQ(playback->setVolume(0.5, 300), KesaNativeApiCallResult::success);
    std::uint32_t fade = 0;
    // The clock is moved by the whole fade of 300, so the volume read next is the target 0.5 and
    // not a value on the way.
    KESASIM(kesasim_advance)(300);
    EXPECT_EQ(KESASIM(kesasim_playback_volume)(playback->handle(), &fade), 0.5f);
    EXPECT_EQ(fade, 300u);
    EXPECT_EQ(playback->setLayerVolume(1, 0.375), KesaNativeApiCallResult::success);
    float layers[3] = {};
    KESASIM(kesasim_playback_layer_volumes)(playback->handle(), layers, 3);
    EXPECT_EQ(layers[1], 0.375f);
    // This page has three layers, numbered from 0, so 7 is out of range. The caller has to look at
    // the result, as no exception signals the failure.
    EXPECT_EQ(playback->setLayerVolume(7, 0.5), KesaNativeApiCallResult::parameterInvalid) << "returned, not raised";

    // Without a validity check: the engine's answer for a destroyed playback is handed back.
    playback->destroy();
    EXPECT_EQ(playback->setVolume(0.5), KesaNativeApiCallResult::parameterInvalid);

    const auto second = playbackOf(stack, kRelaxed);
    // Taken before the first access, because the parameters are read from the engine on demand.
    // The second access must return the same list, so the count rises by exactly one.
    const int reads = calls("KesaParameters_GetParameters");
    const QList<KesaParameter>& parameters = second->parameters();
    ASSERT_EQ(parameters.size(), 4);
    EXPECT_EQ(parameters[3].name(), QStringLiteral("win_lose"));
    EXPECT_EQ(&second->parameters(), &parameters);
    EXPECT_EQ(calls("KesaParameters_GetParameters"), reads + 1);
    // The list is const, yet setting a value writes through to the engine, where the second entry
    // is found under the name `mood`.
    EXPECT_EQ(parameters[1].setValue(0.75), KesaNativeApiCallResult::success);
    EXPECT_EQ(KESASIM(kesasim_playback_parameter)(second->handle(), "mood"), 0.75f);
    EXPECT_EQ(stack->parameters().getParameters(*second).size(), 4);
}

TEST_F(Playbacks, DestroyReportsFalseWhenTheEngineKeepsThePlayback)
{
    const auto stack = createStack(QStringLiteral("locals"));
    loadPages(*stack, QStringLiteral("forest.kesamodel"), {kRelaxed});
    const auto playback = playbackOf(stack, kRelaxed);
    // Going through the stack destroys the playback in the engine but leaves the object valid.
    // This sets up the case below, where `destroy()` gets no confirmation.
    EXPECT_TRUE(stack->destroyPlayback(*playback));
    EXPECT_FALSE(stack->destroyPlayback(*playback)) << "the engine left the cell unchanged";
    playback->destroy();
    EXPECT_TRUE(playback->isValid()) << "only a destruction the engine confirmed invalidates";
    // Invalidating directly needs no answer from the engine, so it works where `destroy()` left
    // the object valid.
    playback->invalidate();
    EXPECT_FALSE(playback->isValid());
}

TEST(KesaPageLocationTest, EqualWithEqualPathAndUuid)
{
    const KesaPageLocation location{QStringLiteral("a/b.kesamodel"), kRelaxed};
    const KesaPageLocation same{QStringLiteral("a/b.kesamodel"), kRelaxed};
    const KesaPageLocation otherUuid{QStringLiteral("a/b.kesamodel"), kAction};
    const KesaPageLocation otherPath{QStringLiteral("a/c.kesamodel"), kRelaxed};
    EXPECT_EQ(location, same);
    // Equal locations must hash alike in both the Qt and the standard hash, or the sets below
    // would keep duplicates. Unequal ones are not required to differ in hash, so that is not
    // checked.
    EXPECT_EQ(qHash(location), qHash(same));
    EXPECT_EQ(std::hash<KesaPageLocation>()(location), std::hash<KesaPageLocation>()(same));
    EXPECT_NE(location, otherUuid);
    EXPECT_NE(location, otherPath);
    // Four locations go in, but `same` equals `location`, leaving three. The standard set below
    // gets three and keeps two for the same reason.
    const QSet<KesaPageLocation> set{location, same, otherUuid, otherPath};
    EXPECT_EQ(set.size(), 3);
    const std::unordered_set<KesaPageLocation> stdSet{location, same, otherUuid};
    EXPECT_EQ(stdSet.size(), 2u);
}

} // namespace
} // namespace sonorell::testing
