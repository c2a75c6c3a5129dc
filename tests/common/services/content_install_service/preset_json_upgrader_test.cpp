/*
 * Checks how integer alias ids in a preset's JSON are replaced by production codes that an
 * asynchronous resolver supplies. A scripted resolver answers from a table and records its calls,
 * and a helper runs the upgrade to its end and returns the new document with its statistics. The
 * tests go from input with nothing to translate, through a mix of resolved and unresolved ids, to
 * a preset where no id resolves and a resolver that throws. Log lines are compared too, as they
 * name what was removed.
 */
#include "common/services/content_install_service/preset_json_upgrader.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "support/log_capture.h"
#include "support/raised.h"

#include <map>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Resolves from a table, records every call in order and checks that calls never overlap.
struct RecordingResolver {
    // An id without an entry resolves to no value, and an id mapped to an empty string resolves to
    // that empty string. The upgrader treats both as unresolved.
    std::map<std::int64_t, QString> codes;
    std::vector<std::int64_t> calls;
    int running = 0;
    bool overlapped = false;

    // The returned function holds a pointer to this object, so the object must outlive every
    // upgrade that uses it.
    PresetJsonUpgrader::Resolver resolver()
    {
        return [this](std::int64_t id) -> QCoro::Task<std::optional<QString>> {
            calls.push_back(id);
            // `running` is above zero here only if an earlier call is still suspended at the wait
            // below. Without that wait each call would finish before the next could begin, and an
            // overlap could never be seen.
            overlapped = overlapped || running > 0;
            ++running;
            // A real resolver asks the database or the back end and resumes later.
            co_await Util::delayOneEventLoopIteration();
            --running;
            const auto it = codes.find(id);
            co_return it == codes.end() ? std::nullopt : std::optional<QString>(it->second);
        };
    }
};

// The upgrader is a temporary that lives until the end of the full expression. `waitForTask` has
// to complete inside that expression, because the coroutine uses the upgrader and its resolver
// while it runs.
PresetJsonUpgradeResult upgrade(RecordingResolver& resolver, const Json& preset)
{
    return waitForTask(PresetJsonUpgrader(resolver.resolver()).upgrade(preset));
}

class PresetJsonUpgraderTest : public ::testing::Test {
protected:
    InitialisedLogCapture log;
    RecordingResolver resolver;
};

} // namespace

TEST_F(PresetJsonUpgraderTest, APresetWithoutIntegerReferencesIsReturnedUnchangedWithoutALogLine)
{
    // Each entry has a reason to be left alone. A production code already present wins over an
    // integer `id`, `musicAliasId` or `globalsIndex` beside it; the ids "7" and 1.0 are not
    // integers; 5 is not an object; one scene has no parameters. The last two documents have no
    // object where the walk expects one.
    const Json cases[] = {
        Json::parse(R"({"meta":{"version":2},"preset":{"locals":[{"aliasProductionCode":"XY12-A1","id":7}],
            "sounds":[{"id":"7"},5,{"id":1.0}],"scenes":[{"parameters":{"globalsProductionCodes":["G1"],"globalsIndex":[3],
            "musicAliasProductionCode":"M1","musicAliasId":4}},{"name":"no parameters"}]}})"),
        Json::parse(R"({"preset":[{"id":1}]})"),
        Json::parse(R"([1,2])"),
    };
    for (const Json& input : cases) {
        const PresetJsonUpgradeResult result = upgrade(resolver, input);
        EXPECT_EQ(result.json, input);
        EXPECT_EQ(result.stats, PresetJsonUpgradeStats {});
    }
    EXPECT_TRUE(resolver.calls.empty());
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("PresetJsonUpgrader")).isEmpty());
}

TEST_F(PresetJsonUpgraderTest, TranslatesEveryPlaceInWalkOrderAndRemovesWhatDoesNotResolve)
{
    // Ids 2, 5, 9 and 11 have no entry and 3 has an empty code, so five of the ten references
    // below cannot be resolved.
    resolver.codes
        = { { 1, QStringLiteral("L-1") }, { 4, QStringLiteral("S-4") }, { 6, QStringLiteral("SP-6") },
              { 8, QStringLiteral("M-8") }, { 10, QStringLiteral("G-10") }, { 3, QString() } };
    const Json input = Json::parse(R"({"preset":{
        "special":[{"id":6,"slot":"win"}],
        "locals":[{"id":1,"button":0},{"id":2,"button":1},{"id":3,"button":2}],
        "sounds":[{"id":4}],
        "globals":[{"id":5}],
        "scenes":[
          {"parameters":{"musicAliasId":8,"globalsIndex":[10,"x",11],"globalsProductionCodes":[]}},
          {"parameters":{"musicAliasId":9,"globalsIndex":[]}}]}})");

    const PresetJsonUpgradeResult result = upgrade(resolver, input);

    // The walk has its own order, whatever the order in the document: locals, sounds, globals,
    // special, then the scenes one by one. Within a scene the music id comes before the global
    // ids, so 8 precedes 10 and 11. The text "x" in `globalsIndex` is passed over without a call
    // and is not counted.
    EXPECT_EQ(resolver.calls, (std::vector<std::int64_t> { 1, 2, 3, 4, 5, 6, 8, 10, 11, 9 }));
    EXPECT_FALSE(resolver.overlapped);
    EXPECT_EQ(result.stats, (PresetJsonUpgradeStats { 10, 5, 5 }));
    const Json& preset = result.json["preset"];
    EXPECT_EQ(preset["locals"], Json::parse(R"([{"button":0,"aliasProductionCode":"L-1"}])"));
    EXPECT_EQ(preset["sounds"], Json::parse(R"([{"aliasProductionCode":"S-4"}])"));
    EXPECT_EQ(preset["globals"], Json::array());
    EXPECT_EQ(preset["special"], Json::parse(R"([{"slot":"win","aliasProductionCode":"SP-6"}])"));
    // The empty `globalsProductionCodes` did not block the translation, unlike a filled one. The
    // old keys disappear even where an id was not resolved: 11 leaves no gap in the list, and in
    // the second scene 9 leaves no music key at all.
    EXPECT_EQ(preset["scenes"][0]["parameters"],
        Json::parse(R"({"globalsProductionCodes":["G-10"],"musicAliasProductionCode":"M-8"})"));
    EXPECT_EQ(preset["scenes"][1]["parameters"], Json::parse(R"({"globalsProductionCodes":[]})"));
    // The caller's document stays as it was.
    EXPECT_TRUE(input["preset"]["locals"][0].contains("id"));

    EXPECT_EQ(log.messagesContaining(QStringLiteral("PresetJsonUpgrader: ")),
        (QStringList {
            QStringLiteral(
                "[Installer] PresetJsonUpgrader: could not resolve alias id 2 in \"locals\" - entry removed"),
            QStringLiteral(
                "[Installer] PresetJsonUpgrader: could not resolve alias id 3 in \"locals\" - entry removed"),
            QStringLiteral("[Installer] PresetJsonUpgrader: could not resolve alias id 5 in \"globals\" - "
                           "entry removed"),
            QStringLiteral("[Installer] PresetJsonUpgrader: could not resolve global alias id 11 in scene - "
                           "reference removed"),
            QStringLiteral("[Installer] PresetJsonUpgrader: could not resolve music alias id 9 in scene - "
                           "reference removed"),
            QStringLiteral("[Installer] PresetJsonUpgrader: translated legacy alias references - "
                           "PresetJsonUpgradeStats(total: 10, resolved: 5, dropped: 5)"),
        }));
    EXPECT_EQ(
        log.lines().filter(QStringLiteral("could not resolve")).filter(QStringLiteral("A W: ")).size(), 5);
}

// The table is empty, so both references fail and the upgrade throws instead of returning a preset
// stripped of its sounds. One resolved reference is enough to avoid this, and a preset with no
// integer references is returned as it is.
TEST_F(PresetJsonUpgraderTest, APresetOfWhichNothingResolvesIsRefused)
{
    const Json input
        = Json::parse(R"({"preset":{"locals":[{"id":1}],"scenes":[{"parameters":{"musicAliasId":2}}]}})");
    EXPECT_EQ(raisedText([&] { upgrade(resolver, input); }),
        QStringLiteral(
            "PresetJsonUpgradeException: Preset uses legacy int alias references (2 found) and none "
            "could be resolved to alias production codes. The preset is too old to be installed."));
    EXPECT_TRUE(log.messagesContaining(QStringLiteral("translated legacy")).isEmpty());
}

TEST_F(PresetJsonUpgraderTest, AResolverErrorPassesThroughUnchanged)
{
    // The unreachable `co_return` makes the lambda a coroutine. The exception is thus kept in the
    // task and raised when the upgrader awaits it, as with a resolver that fails midway. It must
    // not be counted as an unresolved id.
    const PresetJsonUpgrader failing([](std::int64_t) -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("catalogue offline");
        co_return std::nullopt;
    });
    EXPECT_EQ(
        raisedText([&] { waitForTask(failing.upgrade(Json::parse(R"({"preset":{"sounds":[{"id":1}]}})"))); }),
        QStringLiteral("catalogue offline"));
}
