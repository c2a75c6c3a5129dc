// Playback stacks and their factory on the stand-in: loading and removing content, the completion
// rules of the asynchronous operations, log lines and the errors of failed engine calls.
#include "support/stack_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/kesa_engine_exceptions.h"
#include "engine_binding/native/kesa_api_error_exception.h"

namespace sonorell::testing {
namespace {

using PlaybackStack = StackFixture;

// Follows one project through load, page listing, removal and second load. All along, the stack
// keeps a single shared KesaProject per id, which the engine's reports update.
TEST_F(PlaybackStack, LoadsAProjectAndRemovesIt)
{
    const auto stack = createStack(QStringLiteral("locals"));
    // run drives the operation until it has completed and returns its value. An error is raised to
    // the caller, so operations that are expected to fail are mostly watched with follow instead.
    const auto project = run(stack->loadProject(QStringLiteral("forest.kesamodel")));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->id(), QStringLiteral("forest"));
    EXPECT_EQ(project->uuid(), kForestProject);
    EXPECT_TRUE(project->loaded());
    EXPECT_EQ(project->stack(), stack);
    EXPECT_EQ(KesaProject::withId(QStringLiteral("forest"), stack), project) << "one shared object per id";
    // Compares the complete log, character by character, so it has to come before any further call
    // that writes a line.
    EXPECT_EQ(m_lines, (QStringList{
                           QStringLiteral("KesaPlaybackStack trace loadProject path:{forest.kesamodel}"),
                           QStringLiteral("KesaPlaybackStack trace loadedProject sucess path:forest.kesamodel, "
                                          "project:{KesaProject id:{forest}, "
                                          "uuid:{6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e60}, loaded:{true}}"),
                       }));

    // The engine's list of the project's pages: registered by path, in the engine's order.
    const auto pages = project->getLoadedPages();
    // The checks on the optional and on the size are fatal because the lines below index into the
    // list.
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 2);
    // A page from the project's list has its real path, and its id is the last part of it:
    // "forest.relaxed" gives "relaxed". Pages loaded by location, in a later test, get a
    // placeholder path instead.
    EXPECT_EQ(pages->at(0)->path(), QStringLiteral("forest.relaxed"));
    EXPECT_EQ(pages->at(0)->id(), QStringLiteral("relaxed"));
    EXPECT_EQ(pages->at(0)->uuid(), kRelaxed);
    EXPECT_EQ(pages->at(1)->uuid(), kAction);
    EXPECT_EQ(KesaPage::withPath(QStringLiteral("forest.relaxed"), stack), pages->at(0));
    // Looking up by path and by UUID must lead to the same object, so the page is registered under
    // both.
    EXPECT_EQ(KesaPage::withUuid(kRelaxed, stack), pages->at(0));

    EXPECT_TRUE(run(project->remove()));
    EXPECT_FALSE(project->loaded());
    EXPECT_EQ(project->uuid(), kForestProject) << "the UUID stays after removal";
    EXPECT_EQ(project->toString(), QStringLiteral("KesaProject id:{forest}, "
                                                  "uuid:{6a1f0c2e-58b1-4c3e-9f0a-1d2b3c4d5e60}, loaded:{false}"));
    EXPECT_TRUE(linesContaining(QStringLiteral("removeProjectById id:forest")).size() == 1);

    // Loading it again gives the same object, loaded again.
    EXPECT_EQ(run(stack->loadProject(QStringLiteral("forest.kesamodel"))), project);
    EXPECT_TRUE(project->loaded());

    // A project without a UUID has no pages to list.
    EXPECT_FALSE(KesaProject::withId(QStringLiteral("never"), stack)->getLoadedPages().has_value());
}

TEST_F(PlaybackStack, TheEnginesListOfAProjectsPagesLeavesOutRemovedPages)
{
    const auto stack = createStack(QStringLiteral("locals"));
    const auto project = run(stack->loadProject(QStringLiteral("forest.kesamodel")));
    // One of the project's two pages is removed by its UUID, while the project itself stays
    // loaded.
    EXPECT_TRUE(run(stack->removePages({ kRelaxed })));
    settle();
    // value() throws if there is no list, which ends the test here rather than at a later access.
    const auto pages = project->getLoadedPages().value();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->uuid(), kAction);
}

TEST_F(PlaybackStack, EngineFailuresOfProjectOperationsFailThemWithTheEnginesText)
{
    const auto stack = createStack(QStringLiteral("locals"));
    // Both operations are under way at once and settle together, so each must pick out its own
    // failure: the load by its path, the removal by its id.
    const auto broken = follow(stack->loadProject(QStringLiteral("broken.kesamodel")));
    const auto missing = follow(stack->removeProjectById(QStringLiteral("nowhere")));
    settle();
    ASSERT_TRUE(broken->done);
    // The message is built from the operation's name in brackets and the engine's own text after
    // it.
    EXPECT_TRUE(broken->errorText().startsWith(QStringLiteral("Engine error (loadProject): ")));
    EXPECT_TRUE(broken->errorText().contains(QStringLiteral("broken.kesamodel")));
    ASSERT_TRUE(missing->done);
    EXPECT_EQ(missing->errorText(), QStringLiteral("Engine error (removeProjectById): Project 'nowhere' is not loaded"));
    // The report for "nowhere" failed, so it must not have filled in a UUID. withId returns an
    // entry in any case, which is why the UUID is checked and not the pointer.
    EXPECT_TRUE(KesaProject::withId(QStringLiteral("nowhere"), stack)->uuid() == std::nullopt)
        << "a failed report changes no project";
}

TEST_F(PlaybackStack, AProjectLoadCompletesOnlyOnAReportForItsPath)
{
    const auto stack = createStack(QStringLiteral("locals"));
    // The engine takes the call and reports nothing by itself: the reports come by hand.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_LoadProject", 0);
    const auto load = follow(stack->loadProject(QStringLiteral("forest.kesamodel")));
    // The right id with another path. A load waits for its path, so it stays open, although the
    // report does change the project itself.
    postProjectReport(*stack, "forest", "elsewhere.kesamodel", true, true);
    tests::drainEvents();
    EXPECT_FALSE(load->done);
    EXPECT_TRUE(KesaProject::withId(QStringLiteral("forest"), stack)->loaded())
        << "the registry follows every report of the stack";

    // Now the path fits but success is false, which ends the load with an error. The report has no
    // text, so "Error" takes its place.
    postProjectReport(*stack, "forest", "forest.kesamodel", true, false);
    tests::drainEvents();
    ASSERT_TRUE(load->done);
    EXPECT_EQ(load->errorText(), QStringLiteral("Engine error (loadProject): Error"));
    // A failure reported by the engine has a type of its own, so callers can tell it from a call
    // the engine refused outright.
    EXPECT_EQ(errorTypeName(load->error), QStringLiteral("KesaEngineReportedError"));

    // A removal completes on its id, whatever the path.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_RemoveProjectById", 0);
    const auto removal = follow(stack->removeProjectById(QStringLiteral("forest")));
    // The opposite case to the load: the path belongs to the project, but the id is another one,
    // so the removal keeps waiting.
    postProjectReport(*stack, "other", "forest.kesamodel", false, true);
    tests::drainEvents();
    EXPECT_FALSE(removal->done);
    // An empty path does no harm, since the id alone decides.
    postProjectReport(*stack, "forest", "", false, true);
    tests::drainEvents();
    ASSERT_TRUE(removal->done);
    EXPECT_EQ(removal->value, true);
    EXPECT_FALSE(KesaProject::withId(QStringLiteral("forest"), stack)->loaded());
}

// A removal and a load of the same project may be under way at once: each waits for a report
// about what it asked for, not for the other's report that shares its path or id.
TEST_F(PlaybackStack, AProjectOperationCompletesOnlyOnAReportOfItsKind)
{
    const auto stack = createStack(QStringLiteral("locals"));
    KESASIM(kesasim_force_result)("KesaPlaybackStack_LoadProject", 0);
    // The loaded flag tells which kind of operation a report is about, and the success flag how it
    // ended. The reports below share id and path, so the loaded flag is the only thing that sets
    // the first two apart.
    const auto load = follow(stack->loadProject(QStringLiteral("forest.kesamodel")));
    postProjectReport(*stack, "forest", "forest.kesamodel", false, true);
    tests::drainEvents();
    EXPECT_FALSE(load->done) << "a removal report does not load the project";
    // Same id and path as before, but with loaded true, which is what the load has been waiting
    // for.
    postProjectReport(*stack, "forest", "forest.kesamodel", true, true);
    tests::drainEvents();
    ASSERT_TRUE(load->done);
    ASSERT_TRUE(load->value.has_value());
    EXPECT_TRUE((*load->value)->loaded());

    KESASIM(kesasim_force_result)("KesaPlaybackStack_RemoveProjectById", 0);
    const auto removal = follow(stack->removeProjectById(QStringLiteral("forest")));
    // The project is already loaded, so this report changes nothing about it, and it must not be
    // mistaken for an answer to the removal.
    postProjectReport(*stack, "forest", "forest.kesamodel", true, true);
    tests::drainEvents();
    EXPECT_FALSE(removal->done) << "a load report does not confirm the removal";
    // Loaded false makes this the removal's answer, and success false makes it a failure, with the
    // engine's text passed on.
    postProjectReport(*stack, "forest", "forest.kesamodel", false, false, "still playing");
    tests::drainEvents();
    ASSERT_TRUE(removal->done);
    EXPECT_EQ(removal->errorText(), QStringLiteral("Engine error (removeProjectById): still playing"));
}

TEST_F(PlaybackStack, LoadsPagesAndCompletesWhenAllAreReportedLoaded)
{
    const auto stack = createStack(QStringLiteral("locals"));
    // The two pages are requested in the reverse of the order in which the file's project lists
    // them, so the result shows that the order comes from this request's reports.
    const auto pages = loadPages(*stack, QStringLiteral("forest.kesamodel"), {kAction, kRelaxed});
    ASSERT_EQ(pages.size(), 2);
    // In the order of the engine's reports; known to the stack by UUID only.
    EXPECT_EQ(pages[0]->uuid(), kAction);
    EXPECT_EQ(pages[1]->uuid(), kRelaxed);
    // A page report has a UUID but no path, so the path is a placeholder and the id is the UUID
    // itself.
    EXPECT_EQ(pages[1]->path(), QStringLiteral("_unknown.11111111-2222-4333-8444-555555555501"));
    EXPECT_EQ(pages[1]->id(), QStringLiteral("11111111-2222-4333-8444-555555555501"));
    EXPECT_TRUE(pages[0]->loaded());
    EXPECT_TRUE(pages[1]->loaded());
    EXPECT_EQ(KesaPage::withUuid(kRelaxed, stack), pages[1]);
    // One trace line per location, in the order of the request.
    EXPECT_EQ(linesContaining(QStringLiteral("loadPages location:")),
              (QStringList{QStringLiteral("KesaPlaybackStack trace loadPages location:{KesaPageLocation "
                                          "uuid:{11111111-2222-4333-8444-555555555502}, path:{forest.kesamodel}}"),
                           QStringLiteral("KesaPlaybackStack trace loadPages location:{KesaPageLocation "
                                          "uuid:{11111111-2222-4333-8444-555555555501}, path:{forest.kesamodel}}")}));

    // Removal answers once the engine took it; the reports that follow update the pages.
    const int removals = calls("KesaPlaybackStack_RemovePages");
    EXPECT_TRUE(run(stack->removePages({kRelaxed})));
    // Only the page that was named changes. The object stays in the caller's hands and now says
    // that it is not loaded.
    EXPECT_FALSE(pages[1]->loaded());
    EXPECT_TRUE(pages[0]->loaded());
    // One engine call for the whole list of UUIDs.
    EXPECT_EQ(calls("KesaPlaybackStack_RemovePages"), removals + 1);

    // Empty lists never reach the engine.
    const int loads = calls("KesaPlaybackStack_LoadPages");
    // Nothing would ever be reported for an empty list, so the operation has to complete by
    // itself, with an empty result or with true.
    EXPECT_TRUE(run(stack->loadPages({})).isEmpty());
    EXPECT_TRUE(run(stack->removePages({})));
    EXPECT_EQ(calls("KesaPlaybackStack_LoadPages"), loads);
    EXPECT_EQ(calls("KesaPlaybackStack_RemovePages"), removals + 1);
}

TEST_F(PlaybackStack, OnePageTheEngineCannotLoadFailsTheWholeLoad)
{
    const auto stack = createStack(QStringLiteral("locals"));
    // The first page loads, the second is not in the file.
    const auto load = follow(stack->loadPages({{QStringLiteral("forest.kesamodel"), kRelaxed},
                                               {QStringLiteral("forest.kesamodel"), kCombat}}));
    settle();
    ASSERT_TRUE(load->done);
    // The engine's text names the page and the file. The page that did load is not returned,
    // because the operation has either all pages as its result or an error.
    EXPECT_EQ(load->errorText(),
              QStringLiteral("Engine error (loadPages): Page 11111111-2222-4333-8444-555555555601 is not in "
                             "'forest.kesamodel'"));
    EXPECT_TRUE(KesaPage::withUuid(kRelaxed, stack)->loaded()) << "the registry still saw the loaded page";
}

TEST_F(PlaybackStack, OnlyLoadedReportsOfTheRequestedPagesCount)
{
    const auto stack = createStack(QStringLiteral("locals"));
    KESASIM(kesasim_force_result)("KesaPlaybackStack_LoadPages", 0);
    const auto load = follow(stack->loadPages({{QStringLiteral("a.kesamodel"), kRelaxed},
                                               {QStringLiteral("a.kesamodel"), kAction}}));
    // Of these four reports only the first counts. The second is about a page that was not
    // requested, and the last two have loaded false. The final one has also failed, yet as it
    // concerns a removal it must not fail the load. That leaves one of two pages.
    postPageReports(*stack, {{kRelaxed}, {kCombat}, {kAction, false}, {kAction, false, false, "gone"}});
    tests::drainEvents();
    EXPECT_FALSE(load->done) << "another page, and reports about removal, do not count";
    // Although the load ignores this report, the stack's registry takes it in.
    EXPECT_TRUE(KesaPage::withUuid(kCombat, stack)->loaded());

    postPageReports(*stack, {{kAction}});
    tests::drainEvents();
    ASSERT_TRUE(load->done);
    ASSERT_TRUE(load->value.has_value());
    ASSERT_EQ(load->value->size(), 2);
    // The result follows the order of the reports that counted: kRelaxed from the first batch,
    // then kAction from the second.
    EXPECT_EQ(load->value->at(0)->uuid(), kRelaxed);
    EXPECT_EQ(load->value->at(1)->uuid(), kAction);

    // A failure without the engine's text.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_LoadPages", 0);
    const auto failing = follow(stack->loadPages({{QStringLiteral("a.kesamodel"), kCalm}}));
    // Loaded true with success false means that a load was tried and failed, which ends the
    // operation at once.
    postPageReports(*stack, {{kCalm, true, false}});
    tests::drainEvents();
    ASSERT_TRUE(failing->done);
    EXPECT_EQ(failing->errorText(), QStringLiteral("Engine error (loadPages): Error"));
    // The failed report must not mark the page as loaded, even though its loaded flag is true.
    EXPECT_FALSE(KesaPage::withUuid(kCalm, stack)->loaded());
}

// Reports carry no request, so a page another operation loads at the same time reaches this one
// too: it stands for that page once, and never for a page still to be reported.
TEST_F(PlaybackStack, APageReportedTwiceByAnotherLoadDoesNotStandForAMissingPage)
{
    const auto stack = createStack(QStringLiteral("locals"));
    // The project load reports kRelaxed and kAction, and the page load reports kRelaxed again and
    // fails on kCombat. Counting reports without looking at the page would reach two with kRelaxed
    // twice and complete the page load although kCombat is missing.
    const auto project = follow(stack->loadProject(QStringLiteral("forest.kesamodel")));
    const auto pages = follow(stack->loadPages({{QStringLiteral("forest.kesamodel"), kRelaxed},
                                                {QStringLiteral("forest.kesamodel"), kCombat}}));
    settle();
    ASSERT_TRUE(project->done);
    ASSERT_TRUE(pages->done);
    // The text after the check is put together only if the check fails, which is when the value
    // exists, so reading its size there is valid.
    EXPECT_FALSE(pages->value.has_value()) << "completed with " << pages->value->size() << " pages";
    EXPECT_TRUE(pages->errorText().startsWith(QStringLiteral("Engine error (loadPages): Page ")))
        << pages->errorText().toStdString();

    // A location listed twice still waits for a report for each.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_LoadPages", 0);
    // Three reports are needed here, two for kCalm and one for kVictory, because the same UUID is
    // requested from two files.
    const auto twice = follow(stack->loadPages({{QStringLiteral("a.kesamodel"), kCalm},
                                                {QStringLiteral("b.kesamodel"), kCalm},
                                                {QStringLiteral("a.kesamodel"), kVictory}}));
    // After this batch kVictory is complete, but kCalm has one of its two reports, so the load
    // stays open.
    postPageReports(*stack, {{kCalm}, {kVictory}});
    tests::drainEvents();
    EXPECT_FALSE(twice->done);
    // The first report supplies the missing kCalm and completes the load. The second kVictory is
    // surplus and does not appear in the result.
    postPageReports(*stack, {{kCalm}, {kVictory}});
    tests::drainEvents();
    ASSERT_TRUE(twice->done);
    ASSERT_TRUE(twice->value.has_value());
    ASSERT_EQ(twice->value->size(), 3);
    EXPECT_EQ(twice->value->at(0)->uuid(), kCalm);
    EXPECT_EQ(twice->value->at(1)->uuid(), kVictory);
    // The same page appears twice, once for each location that asked for it, in the order of the
    // reports: kCalm, kVictory, kCalm.
    EXPECT_EQ(twice->value->at(2)->uuid(), kCalm);
}

TEST_F(PlaybackStack, OperationsStillWaitingWhenTheStackIsDestroyedFail)
{
    const auto stack = createStack(QStringLiteral("locals"));
    const auto load = follow(stack->loadProject(QStringLiteral("forest.kesamodel")));
    // The stack goes before the loop has delivered anything, so the load is still waiting. It has
    // to end with an error, since no report can complete it any more.
    m_factory->destroy(QStringLiteral("locals"));
    settle();
    ASSERT_TRUE(load->done);
    // The message names the stack and the operation, so a caller with several loads under way can
    // tell which one was cut off.
    EXPECT_EQ(load->errorText(),
              QStringLiteral("Exception: Playback stack 'locals' was destroyed before loadProject completed."));
}

// Each operation with the engine function that refuses it and the message it raises.
struct FailedCall {
    // Used both to force the refusal and to label the row in the test output.
    const char* function;
    std::function<void(StackFixture&, const std::shared_ptr<KesaPlaybackStack>&,
                       const std::shared_ptr<KesaPagePlayback>&)>
        call;
    // The text up to the result code, copied exactly. The labels are not uniform: one row has no
    // space before the bracket, and another adds "Result: ".
    const char* message;
};

TEST_F(PlaybackStack, FailedEngineCallsRaiseWithTheOperationsLabel)
{
    const auto stack = createStack(QStringLiteral("locals"));
    // The rows that work on a playback need a real one, so a page is loaded and a playback made
    // before any failure is forced.
    loadPages(*stack, QStringLiteral("forest.kesamodel"), {kRelaxed});
    const auto playback = playbackOf(stack, kRelaxed);
    using Stack = std::shared_ptr<KesaPlaybackStack>;
    using Playback = std::shared_ptr<KesaPagePlayback>;
    // Each row makes one engine function refuse. The last two reach it indirectly, as reading the
    // parameters and setting the volume first ask the engine for a handle.
    const std::vector<FailedCall> cases = {
        {"KesaPlaybackStack_LoadProject",
         [](StackFixture&, const Stack& s, const Playback&) { run(s->loadProject(QStringLiteral("forest.kesamodel"))); },
         "API call error (Stack.loadProject): "},
        {"KesaPlaybackStack_LoadPages",
         [](StackFixture&, const Stack& s, const Playback&) {
             run(s->loadPages({{QStringLiteral("forest.kesamodel"), kAction}}));
         },
         "API call error (Stack.loadPages): "},
        {"KesaPlaybackStack_RemovePages",
         [](StackFixture&, const Stack& s, const Playback&) { run(s->removePages({kAction, kRelaxed})); },
         "API call error (Stack.removePages): "},
        {"KesaPlaybackStack_RemoveProjectById",
         [](StackFixture&, const Stack& s, const Playback&) { run(s->removeProjectById(QStringLiteral("forest"))); },
         "API call error (Stack.removeProjectById): "},
        {"KesaPlaybackStack_GetLoadedPagesByProject",
         [](StackFixture&, const Stack& s, const Playback&) { s->getLoadedPagesByProject(kForestProject); },
         "API call error (Stack.getLoadedPagesByProject): "},
        {"KesaPlaybackStack_CreatePlayback",
         [](StackFixture&, const Stack& s, const Playback&) { s->createPlayback(kRelaxed); },
         "API call error (Stack.createPlayback): "},
        {"KesaPlaybackStack_DestroyPlayback", [](StackFixture&, const Stack&, const Playback& p) { p->destroy(); },
         "API call error (Stack.destroyPlayback): "},
        {"KesaPlaybackStack_SelectPageInstant",
         [](StackFixture&, const Stack&, const Playback& p) { p->selectInstant(0, {}); },
         "API call error (Stack.selectPageInstant): "},
        {"KesaPlaybackStack_SelectPageAdaptive",
         [](StackFixture&, const Stack&, const Playback& p) { p->selectAdaptive(false); },
         "API call error (Stack.selectPageAdaptive): "},
        {"KesaPlaybackStack_UnSelectPageInstant",
         [](StackFixture&, const Stack&, const Playback& p) { p->unSelectInstant(); },
         "API call error (Stack.unSelectPageInstant): "},
        {"KesaPlaybackStack_UnSelectPageAdaptive",
         [](StackFixture&, const Stack&, const Playback& p) { p->unSelectAdaptive(); },
         "API call error (Stack.unSelectPageAdaptive): "},
        {"KesaPlaybackStack_TriggerPlayback", [](StackFixture&, const Stack&, const Playback& p) { p->trigger(); },
         "API call error (Stack.triggerPlayback): "},
        {"KesaPlaybackStack_GetParametersHandle",
         [](StackFixture&, const Stack&, const Playback& p) { p->parameters(); },
         "API call error(Stack.getParametersHandle): "},
        {"KesaPlaybackStack_GetChannelStripHandle",
         [](StackFixture&, const Stack&, const Playback& p) { p->setVolume(0.5); },
         "API call error (Stack.getChannelStripHandle): Result: "},
    };
    for (const FailedCall& failed : cases) {
        SCOPED_TRACE(failed.function);
        // The code 2 is read as operationFailed in the expected text. Each forced result is used
        // up by its row, so the rows do not disturb each other.
        KESASIM(kesasim_force_result)(failed.function, 2);
        // The exception text consists of three parts: the fixed prefix, the row's label and the
        // name of the result code.
        EXPECT_EQ(raised([&] { failed.call(*this, stack, playback); }),
                  QStringLiteral("Exception: ") + QString::fromLatin1(failed.message) +
                      QStringLiteral("KesaNativeApiCallResult.operationFailed"));
    }
    // The rows after the destruction rely on this too, because they go on using the same playback.
    EXPECT_TRUE(playback->isValid()) << "a failed destruction leaves the playback valid";

    // The failed calls that log say what they were about.
    EXPECT_EQ(linesContaining(QStringLiteral(" error ")),
              (QStringList{
                  QStringLiteral("KesaPlaybackStack error loadProject result:KesaNativeApiCallResult.operationFailed, "
                                 "path:{forest.kesamodel}"),
                  QStringLiteral("KesaPlaybackStack error loadPages result:KesaNativeApiCallResult.operationFailed "
                                 "location:{KesaPageLocation uuid:{11111111-2222-4333-8444-555555555502}, "
                                 "path:{forest.kesamodel}}"),
                  QStringLiteral("KesaPlaybackStack error removePages result:KesaNativeApiCallResult.operationFailed "
                                 "uuids:[11111111-2222-4333-8444-555555555502, "
                                 "11111111-2222-4333-8444-555555555501]"),
                  QStringLiteral("KesaPlaybackStack error removeProjectById "
                                 "result:KesaNativeApiCallResult.operationFailed id:forest"),
              }));

    // Nothing was kept from the refused handles: the next use asks again and works.
    const int asked = calls("KesaPlaybackStack_GetChannelStripHandle");
    EXPECT_EQ(playback->setVolume(0.5), KesaNativeApiCallResult::success);
    EXPECT_EQ(playback->setVolume(0.6), KesaNativeApiCallResult::success);
    // Two volume changes cost one handle request: the handle is kept after the first success,
    // while the refused attempt in the loop left nothing behind.
    EXPECT_EQ(calls("KesaPlaybackStack_GetChannelStripHandle"), asked + 1);
    EXPECT_EQ(playback->parameters().size(), 4);
}

TEST_F(PlaybackStack, TheFactoryCreatesFindsAndDestroysStacksBySymbol)
{
    const auto music = createStack(QStringLiteral("Music"), true);
    EXPECT_EQ(music->symbol(), QStringLiteral("Music"));
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(music->nativeStack().handle()->handle()), 1);
    EXPECT_EQ(m_factory->get(QStringLiteral("Music")), music);
    EXPECT_EQ(m_factory->get(QStringLiteral("music")), nullptr) << "symbols are case-sensitive";

    // Taken before the duplicate is tried, to prove that the factory refuses it from its own
    // records.
    const int creations = calls("KesaPlaybackStackFactory_Create");
    EXPECT_EQ(raised([&] { createStack(QStringLiteral("Music")); }),
              QStringLiteral("Exception: Stack identified by symbol 'Symbol(\"Music\")' already exists."));
    EXPECT_EQ(calls("KesaPlaybackStackFactory_Create"), creations) << "refused before the engine is asked";

    // The code 8 is read as engineNotInitialized in the expected text. The failure comes from the
    // first step of creation.
    KESASIM(kesasim_force_result)("KesaPlaybackStackFactory_Create", 8);
    EXPECT_EQ(raised([&] { createStack(QStringLiteral("Sounds")); }),
              QStringLiteral("Exception: API call error (Factory.create): KesaNativeApiCallResult.engineNotInitialized"));
    // Here the engine has already made the stack, and the next step, asking for the callback
    // registry, fails with code 1. The symbol must still not count as taken.
    KESASIM(kesasim_force_result)("KesaPlaybackStack_GetCallbackRegistryHandle", 1);
    EXPECT_EQ(raised([&] { createStack(QStringLiteral("Sounds")); }),
              QStringLiteral("Exception: API call error(Stack.getCallbackRegistryHandle): "
                             "KesaNativeApiCallResult.parameterInvalid"));
    EXPECT_EQ(m_factory->get(QStringLiteral("Sounds")), nullptr);
    // Creating the stack under the same symbol now works, so neither failed attempt has left
    // anything that blocks it.
    EXPECT_NE(createStack(QStringLiteral("Sounds")), nullptr);

    // A refused destruction raises after the reports ended and the playbacks went invalid.
    loadPages(*music, QStringLiteral("music.kesamodel"), {kCombat});
    const auto playback = playbackOf(music, kCombat);
    KESASIM(kesasim_force_result)("KesaPlaybackStackFactory_Destroy", 2);
    // The order of the destruction shows in what remains: the callbacks are disposed and the
    // playback is invalid, but as the engine refused, the stack stays registered under its symbol.
    EXPECT_EQ(raised([&] { m_factory->destroy(QStringLiteral("Music")); }),
              QStringLiteral("Exception: API call error (Factory.destroy): KesaNativeApiCallResult.operationFailed"));
    EXPECT_EQ(m_factory->get(QStringLiteral("Music")), music);
    EXPECT_TRUE(music->callbacks().isDisposed());
    EXPECT_FALSE(playback->isValid());

    // The forced refusal is used up, so the second attempt goes through, even though the first one
    // had already ended the reports and the playbacks.
    m_factory->destroyInstance(music);
    EXPECT_EQ(m_factory->get(QStringLiteral("Music")), nullptr);
    EXPECT_EQ(KESASIM(kesasim_stack_flag)(music->nativeStack().handle()->handle()), -1);
    const int destructions = calls("KesaPlaybackStackFactory_Destroy");
    // The symbol is free by now, and the object belongs to no registered stack. Both calls return
    // quietly without reaching the engine.
    m_factory->destroy(QStringLiteral("Music"));
    m_factory->destroyInstance(music);
    EXPECT_EQ(calls("KesaPlaybackStackFactory_Destroy"), destructions) << "unknown stacks are left alone";

    // A new stack under the old symbol is not taken down by the old object.
    const auto again = createStack(QStringLiteral("Music"), true);
    // The old object has the same symbol as the new stack. The factory has to compare the objects,
    // since going by the symbol would destroy the new one.
    m_factory->destroyInstance(music);
    EXPECT_EQ(m_factory->get(QStringLiteral("Music")), again);
}

TEST_F(PlaybackStack, SetsItsVolumeAndHandsBackTheEnginesCode)
{
    const auto stack = createStack(QStringLiteral("Globals"));
    EXPECT_EQ(stack->setVolume(0.25, 400), KesaNativeApiCallResult::success);
    std::uint32_t fade = 0;
    // The time advanced equals the 400 passed to setVolume, so the volume is read once the change
    // is complete.
    KESASIM(kesasim_advance)(400);
    // An exact comparison works because 0.25 has an exact binary form both as double and as float.
    EXPECT_EQ(KESASIM(kesasim_stack_volume)(stack->nativeStack().handle()->handle(), &fade), 0.25f);
    EXPECT_EQ(fade, 400u);
    // A volume the engine rejects comes back as its result code and is not raised, unlike the
    // refused operations in the table above. The caller has to look at the returned value.
    EXPECT_EQ(stack->setVolume(-1.0), KesaNativeApiCallResult::parameterInvalid);
}

} // namespace
} // namespace sonorell::testing
