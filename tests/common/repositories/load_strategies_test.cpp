// Loading pages and projects of installed content into the engine's stacks.
#include "support/content_engine_fixture.h"

#include "common/repositories/asset_metadata/load_pages.h"
#include "common/repositories/asset_metadata/load_project.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/model/kesa_project.h"

namespace sonorell::testing {
namespace {

const QString kForest = QStringLiteral("6a1f0c2e-forest/forest.kesamodel");
const QString kSword = QStringLiteral("private/6a1f0c2e-sword-p/sword.kesamodel");

// Puts both model files in place before a test body runs, but leaves the engine uncreated: a test
// that needs it calls load() itself, so the state before that call can be tested too.
class LoadStrategies : public ContentEngineFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first because place() is part of the fixture it prepares.
        ContentEngineFixture::SetUp();
        place(kForest, QStringLiteral("forest.kesamodel"));
        place(kSword, QStringLiteral("sword.kesamodel"));
    }
};

TEST_F(LoadStrategies, LoadProjectLoadsEachPathOnceInFirstSeenOrder)
{
    load();
    // Counted after load(), so the later check measures just the calls this request adds.
    const int before = calls("KesaPlaybackStack_LoadProject");
    const QList<std::shared_ptr<KesaProject>> projects
        = run(LoadProject(QStringLiteral("Sounds"))
                  .load({ { kSword, kSwordHit }, { kForest, kRelaxed }, { kForest, kAction },
                      { kSword, kSwordHit } }));

    // Four requests name two distinct paths, sword, forest, forest, sword: the repeats are dropped
    // whatever their page, and the first mention sets the order, giving sword, then forest.
    ASSERT_EQ(projects.size(), 2);
    EXPECT_EQ(projects[0]->id(), QStringLiteral("sword"));
    EXPECT_EQ(projects[1]->id(), QStringLiteral("forest"));
    EXPECT_EQ(projects[1]->stack(), stack(QStringLiteral("Sounds")));
    EXPECT_TRUE(projects[1]->loaded());
    EXPECT_EQ(calls("KesaPlaybackStack_LoadProject"), before + 2);
    EXPECT_EQ(m_log->lines().filter(QStringLiteral("[C:LoadProject]")),
        (QStringList { QStringLiteral("A D: [C:LoadProject] load: ") + kSword,
            QStringLiteral("A D: [C:LoadProject] load: ") + kForest }));

    EXPECT_TRUE(run(LoadProject(QStringLiteral("Sounds")).load({})).isEmpty());
}

// Unlike projects, pages are not merged by path: two pages of the one forest file give two
// results, in request order.
TEST_F(LoadStrategies, LoadPagesGivesEveryRequestedPage)
{
    load();
    const QList<std::shared_ptr<KesaPage>> pages
        = run(LoadPages(QStringLiteral("Globals")).load({ { kForest, kRelaxed }, { kForest, kAction } }));
    ASSERT_EQ(pages.size(), 2);
    for (const auto& page : pages) {
        EXPECT_TRUE(page->loaded());
        EXPECT_EQ(page->stack(), stack(QStringLiteral("Globals")));
    }
    // Shared pointers compare by address, so the loaded page has to be the very object that
    // withUuid gives for this page and stack.
    EXPECT_EQ(pages[0], KesaPage::withUuid(kRelaxed, stack(QStringLiteral("Globals"))));
}

TEST_F(LoadStrategies, FailWithoutEngineOrStack)
{
    // These two loads must come before load(), while there is no engine. settle() hands back the
    // outcome with its error, where run() gives the value.
    const auto noEngineProject
        = settle(LoadProject(QStringLiteral("Sounds")).load({ { kSword, kSwordHit } }));
    const auto noEnginePages = settle(LoadPages(QStringLiteral("Music")).load({ { kSword, kSwordHit } }));
    EXPECT_EQ(noEngineProject->errorType(), QStringLiteral("KesaEngineNotCreatedException"));
    EXPECT_EQ(noEnginePages->errorType(), QStringLiteral("KesaEngineNotCreatedException"));

    load();
    const int before = calls("KesaPlaybackStack_LoadProject") + calls("KesaPlaybackStack_LoadPages");
    // Stack names are case-sensitive here: "Sounds" loads in the test above, "sounds" finds no
    // stack. The name given goes straight in front of the fixed text.
    EXPECT_EQ(settle(LoadProject(QStringLiteral("sounds")).load({ { kSword, kSwordHit } }))->errorText(),
        QStringLiteral("Exception: soundsplaybackStack == null"));
    EXPECT_EQ(settle(LoadPages(QStringLiteral("Ambience")).load({ { kSword, kSwordHit } }))->errorText(),
        QStringLiteral("Exception: AmbienceplaybackStack == null"));
    EXPECT_EQ(calls("KesaPlaybackStack_LoadProject") + calls("KesaPlaybackStack_LoadPages"), before);
}

TEST_F(LoadStrategies, AnEngineFailurePassesOn)
{
    load();
    const auto outcome
        = settle(LoadProject(QStringLiteral("locals"))
                     .load({ { kForest, kRelaxed }, { QStringLiteral("missing/none.kesamodel"), kAction } }));
    // The outcome must be finished before its error text means anything. One missing file fails
    // the request as a whole, although the forest path before it exists.
    ASSERT_TRUE(outcome->done);
    EXPECT_TRUE(outcome->errorText().startsWith(QStringLiteral("Engine error (loadProject): ")))
        << outcome->errorText().toStdString();
}

} // namespace
} // namespace sonorell::testing
