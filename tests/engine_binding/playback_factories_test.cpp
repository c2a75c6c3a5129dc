// The playback factories of locations, global ambiences and music on a loaded integration.
#include "support/integration_fixture.h"
#include "support/stack_fixture.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/playback_factory/globals_playback_factory.h"
#include "common/services/playback_factory/locals_playback_factory.h"
#include "common/services/playback_factory/music_playback_factory.h"
#include "engine_binding/kesa_engine_exceptions.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"

namespace sonorell::testing {
namespace {

using tests::drainEvents;

class PlaybackFactories : public IntegrationFixture {
protected:
    void SetUp() override
    {
        IntegrationFixture::SetUp();
        // Loading belongs to the set-up because the factories need an engine when they are
        // constructed: after an unload their constructors throw, as the last test of this group
        // shows.
        load();
    }

    // Loads pages into the engine without the program hearing of it yet: the program's page
    // registry knows nothing of them.
    static void loadInEngineOnly(const KesaPlaybackStack& stack, const QString& file, const QList<QUuid>& uuids)
    {
        QList<KesaNativePageLocation> locations;
        for (const QUuid& uuid : uuids) {
            locations.append({file, uuid});
        }
        // A fatal assertion leaves only this helper. The calling test carries on with the failure
        // recorded, so a refused load also shows up in the playback checks that follow.
        ASSERT_EQ(stack.nativeStack().loadPages(locations), KesaNativeApiCallResult::success);
        // Lets the engine finish the load and post its reports. The event loop is deliberately not
        // drained here, because delivering the reports would put the pages into the program's
        // registry.
        KESASIM(kesasim_advance)(0);
    }

    QStringList factoryLines(const char* typeName) const
    {
        // Matches the whole tag with its closing bracket and the space after it, so a type whose
        // name merely starts with typeName is not picked up.
        return m_log->lines().filter(QStringLiteral("[C:") + QString::fromLatin1(typeName) + QStringLiteral("] "));
    }
};

// One row per factory: the stack symbol it must find, a way to make it, and a page with the file
// that holds it. Symbols are spelled exactly as the stacks are, hence the lower-case "locals"
// beside "Globals" and "Music".
struct FactoryCase {
    const char* symbol;
    const char* typeName;
    // A function rather than a ready factory, because the table is static and outlives single
    // tests, while a factory has to be made against the engine of the running test.
    std::function<std::unique_ptr<PagePlaybackFactory>()> make;
    QString file;
    QUuid page;
};

const std::vector<FactoryCase>& factoryCases()
{
    static const std::vector<FactoryCase> cases = {
        {"locals", LocalsPlaybackFactory::kTypeName, [] { return std::make_unique<LocalsPlaybackFactory>(); },
         QStringLiteral("forest.kesamodel"), kRelaxed},
        {"Globals", GlobalsPlaybackFactory::kTypeName, [] { return std::make_unique<GlobalsPlaybackFactory>(); },
         QStringLiteral("forest.kesamodel"), kAction},
        {"Music", MusicPlaybackFactory::kTypeName, [] { return std::make_unique<MusicPlaybackFactory>(); },
         QStringLiteral("music.kesamodel"), kCombat},
    };
    return cases;
}

TEST_F(PlaybackFactories, EachMakesPlaybacksOnItsStackAlsoThroughAPlaceholderPage)
{
    for (const FactoryCase& c : factoryCases()) {
        const QString symbol = QString::fromLatin1(c.symbol);
        const auto factory = c.make();
        // Fatal, because the next step dereferences the stack and would crash on null.
        ASSERT_EQ(factory->stack(), stack(symbol)) << c.symbol;

        // The program never heard of the page, so the playback hangs on a placeholder page.
        loadInEngineOnly(*stack(symbol), c.file, {c.page});
        const auto first = factory->createPlayback(c.page);
        ASSERT_NE(first, nullptr) << c.symbol;
        EXPECT_EQ(first->stack(), stack(symbol)) << c.symbol;
        // With no report delivered yet, the stack knows just the UUID, so the page gets a made-up
        // path: "_unknown." followed by the UUID without braces.
        EXPECT_EQ(first->page()->path(), QStringLiteral("_unknown.") + c.page.toString(QUuid::WithoutBraces));
        EXPECT_EQ(first->page()->uuid(), c.page);
        // The placeholder is registered with the stack, so looking the UUID up afterwards finds
        // the same shared object instead of making another.
        EXPECT_EQ(first->page(), KesaPage::withUuid(c.page, stack(symbol)));
        EXPECT_GE(KESASIM(kesasim_playback_state)(first->handle()), 0) << "the engine knows the playback";

        // The factory keeps nothing: each call is a new, independent playback.
        const auto second = factory->createPlayback(c.page);
        ASSERT_NE(second, nullptr) << c.symbol;
        // Both playbacks are of the same page, yet have different engine handles. Destroying the
        // second one must therefore leave the first one valid.
        EXPECT_NE(second->handle(), first->handle());
        second->destroy();
        EXPECT_TRUE(first->isValid()) << c.symbol;
        EXPECT_FALSE(second->isValid()) << c.symbol;
        // The reports held back since loadInEngineOnly are delivered now, before the next factory
        // has its turn.
        drainEvents();
    }

    const QString relaxed = kRelaxed.toString(QUuid::WithoutBraces);
    const auto locals = KesaPage::withUuid(kRelaxed, stack(QStringLiteral("locals")))->stack();
    // Two lines, one for each of the two createPlayback calls made on this factory in the loop.
    EXPECT_EQ(factoryLines("LocalsPlaybackFactory").size(), 2);
    EXPECT_TRUE(factoryLines("LocalsPlaybackFactory")
                    .value(0)
                    .startsWith(QStringLiteral("A D: [C:LocalsPlaybackFactory] createPlayback ")));
    EXPECT_TRUE(factoryLines("LocalsPlaybackFactory").value(0).endsWith(QStringLiteral(" for uuid:") + relaxed));
    EXPECT_TRUE(factoryLines("GlobalsPlaybackFactory")
                    .value(0)
                    .startsWith(QStringLiteral("A D: [C:GlobalsPlaybackFactory] createPlayback ")));
    EXPECT_TRUE(factoryLines("MusicPlaybackFactory")
                    .value(0)
                    .startsWith(QStringLiteral("A D: [C:MusicPlaybackFactory] [createPlayback] ")));
}

TEST_F(PlaybackFactories, APageTheEngineDoesNotKnowGivesNoPlaybackAndIsLogged)
{
    LocalsPlaybackFactory locals;
    MusicPlaybackFactory music;
    // The counter keeps running, and the set-up may already have added to it, so the test compares
    // against a starting value.
    const int asked = calls("KesaPlaybackStack_CreatePlayback");
    EXPECT_EQ(locals.createPlayback(kSwordHit), nullptr);
    EXPECT_EQ(music.createPlayback(kSwordHit), nullptr);
    EXPECT_EQ(calls("KesaPlaybackStack_CreatePlayback"), asked + 2) << "the engine was asked each time";
    // Two spaces stand before "for uuid:" because the missing playback is printed as empty text
    // between them. The line is still written, and it names the page that was asked for.
    EXPECT_EQ(factoryLines("LocalsPlaybackFactory"),
              QStringList{QStringLiteral("A D: [C:LocalsPlaybackFactory] createPlayback  for uuid:") +
                          kSwordHit.toString(QUuid::WithoutBraces)});
    // This factory's line ends with the playback's text, so without a playback nothing follows the
    // last space.
    EXPECT_EQ(factoryLines("MusicPlaybackFactory"),
              QStringList{QStringLiteral("A D: [C:MusicPlaybackFactory] [createPlayback] ")});
}

TEST_F(PlaybackFactories, APlaybackOfAPageLoadedThroughTheStackUsesThatPage)
{
    GlobalsPlaybackFactory globals;
    const auto loading =
        follow(stack(QStringLiteral("Globals"))->loadPages({{QStringLiteral("forest.kesamodel"), kAction}}));
    // Advancing makes the engine report and draining delivers the report. Both must happen before
    // createPlayback, or the playback would get a placeholder page as in the first test.
    KESASIM(kesasim_advance)(0);
    drainEvents();
    ASSERT_TRUE(loading->done && loading->value.has_value()) << loading->errorText().toStdString();
    const QList<std::shared_ptr<KesaPage>> loaded = *loading->value;
    ASSERT_EQ(loaded.size(), 1);
    const auto playback = globals.createPlayback(kAction);
    ASSERT_NE(playback, nullptr);
    // Compares shared objects, not contents: the playback must hold the very page the load
    // returned.
    EXPECT_EQ(playback->page(), loaded.at(0));
    EXPECT_TRUE(playback->page()->loaded());
}

TEST_F(PlaybackFactories, WithoutAnEngineOrAStackThereIsNoFactoryOrPlayback)
{
    // Takes the engine away again, undoing the load() of the set-up.
    m_service->unload();
    for (const FactoryCase& c : factoryCases()) {
        EXPECT_THROW(c.make(), KesaEngineNotCreatedException) << c.symbol;
    }

    // An engine without the stacks: the factory is made, but cannot make playbacks.
    KesaEngine::create(2, 48000, 1024);
    for (const FactoryCase& c : factoryCases()) {
        // Construction needs the engine alone. A missing stack shows up as a null stack() and
        // becomes an error only when a playback is requested.
        const auto factory = c.make();
        EXPECT_EQ(factory->stack(), nullptr);
        EXPECT_EQ(raised([&] { factory->createPlayback(c.page); }),
                  QStringLiteral("Exception: No playback stack Symbol(\"") + QString::fromLatin1(c.symbol) +
                      QStringLiteral("\") to create a playback on."))
            << c.symbol;
    }
}

} // namespace
} // namespace sonorell::testing
