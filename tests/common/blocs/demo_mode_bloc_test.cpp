/*
 * Checks how DemoModeBloc switches demo mode on and off, restores it after a restart and recovers
 * the preset and scene named by a demo link. An enable request carries the previous user and a
 * link: the user and a flag go to the secure store, the choices of the link go to the preferences,
 * and the enabled state hands on the sync plan of the download service. A restart is played by
 * building another bloc over the same stores. Preferences must be loaded before a bloc is built,
 * and events must be drained after each request, since the work runs on the event loop.
 */
#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/models/preset_data/preset_data_schema.h"
#include "common/models/preset_data/preset_fixture.h"
#include "common/services/download/i_download_service.h"
#include "common/utils/task_utils.h"
#include "common/utils/uri_handling/sr_demo_link_parser.h"
#include "support/demo_link_cipher.h"
#include "support/memory_secure_store.h"
#include "support/registered_temp_db.h"
#include "support/reported_errors.h"
#include "support/test_protected_settings.h"
#include "utils/bloc_observer/sonorell_bloc_observer.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// One shared value for the stored users, so that a test can search the logs and state texts for
// exactly this string.
const QString kPassword = QStringLiteral("s3cret-Pa55");

// Counts the requests for a plan and remembers the last one, so that a test can tell a fresh plan
// from a reused one. The other operations return default results at once.
class FakeDownloadService : public IDownloadService {
public:
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> checkForChangesFiltered() override
    {
        ++calls;
        // A new object on every call. Shared pointers compare by address, so comparing a state's
        // plan with lastPlan proves identity and not just equal content.
        std::shared_ptr<const AssetSyncPlanResult> plan = std::make_shared<AssetSyncPlanResult>();
        lastPlan = plan;
        co_return plan;
    }
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> createAssetSyncPlanResult(
        DownloadCandidates /*candidates*/, QList<Alias> /*aliasesToDelete*/) override
    {
        co_return std::make_shared<AssetSyncPlanResult>();
    }
    QCoro::Task<DiskSpaceCheck> ensureEnoughSpace(qint64 /*bytes*/) override { co_return DiskSpaceCheck {}; }
    QCoro::Task<DownloadResult> downloadAssetVariant(
        std::shared_ptr<DownloadCandidate> /*candidate*/, ProgressCallback /*onProgress*/) override
    {
        co_return DownloadResult {};
    }
    void abortTransfers() override { }

    int calls = 0;
    std::shared_ptr<const AssetSyncPlanResult> lastPlan;
};

// Splits the query on "&" and each pair at its first "="; a pair without "=" makes the link
// invalid, as the real parser does.
class FakeLinkParser : public IDemoLinkParser {
public:
    // Fills the result pair by pair but drops everything at the first bad one: "a=1&broken" gives
    // an invalid result without the "a". An empty query has no pairs and is valid.
    DemoLinkParseResult parse(const QString& linkText) override
    {
        ++calls;
        DemoLinkParseResult result { true, {} };
        const qsizetype query = linkText.indexOf(QLatin1Char('?'));
        // Without a "?" indexOf gives -1, so mid(0) takes the whole text as the query. Empty
        // parts, as in "a=1&&b=2", are skipped and do not count as broken pairs.
        for (const QString& pair : linkText.mid(query + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            if (equals < 0) {
                return {};
            }
            // Only the first "=" separates, so "k=a=b" gives the value "a=b", and "k=" gives an
            // empty value. Nothing is percent-decoded here.
            result.parameters.insert(pair.left(equals), pair.mid(equals + 1));
        }
        return result;
    }

    int calls = 0;
};

// Keeps the order of the writes.
class RecordingSecureStore : public MemorySecureStore {
public:
    // The parameters are taken by value, so the coroutine owns its copies while it is suspended.
    QCoro::Task<void> write(QString key, QString value) override
    {
        // Noted before the base class stores the value, so the list shows the order in which the
        // writes began.
        writes << key;
        co_await MemorySecureStore::write(key, value);
    }

    QStringList writes;
};

QUrl demoLink(const QString& query)
{
    return QUrl(QStringLiteral("sonorell://demo?") + query);
}

// The id is the only part that varies, which is enough to tell two enable requests apart.
User previousUser(const QString& id = QStringLiteral("user-1"))
{
    return User(id, QStringLiteral("gm@example.org"), kPassword, std::nullopt, false);
}

// The demo holder over a real encrypted database, preferences in a temp folder and the secure
// store in memory; transitions are logged by the observer.
class DemoModeBlocTest : public ::testing::Test {
protected:
    // The preferences are loaded before a test can build a bloc. The observer is global to all
    // blocs, so the destructor takes it away again for the tests that follow.
    DemoModeBlocTest()
    {
        waitForTask(preferences.load());
        BlocBase::setObserver(std::make_shared<SonorellBlocObserver>());
    }
    ~DemoModeBlocTest() override { BlocBase::setObserver(nullptr); }

    // The bloc starts loading its stored state when it is built. Draining the events here means
    // that a test receives it with that load finished.
    std::unique_ptr<DemoModeBloc> makeBloc()
    {
        auto bloc = std::make_unique<DemoModeBloc>(download, presetProvider, storage, parser);
        drainEvents();
        return bloc;
    }

    // A bloc whose load found demo mode off, then enabled with the link.
    std::unique_ptr<DemoModeBloc> enabledWith(const QString& query)
    {
        auto bloc = makeBloc();
        bloc->add(DemoEnableRequested(previousUser(), demoLink(query)));
        drainEvents();
        return bloc;
    }

    // The captured log messages that contain the given part. Tests check the size as well, so that
    // a line logged twice is noticed.
    QStringList messages(const QString& part) const { return errors.capture.messagesContaining(part); }

    // Declared first, so it already captures while the other members are built and is destroyed
    // after them.
    ReportedErrors errors { true };
    QTemporaryDir folder;
    // Uses a path inside the folder, so it must be declared after it. The database likewise comes
    // before the provider that reads it, and the secure store before the storage that wraps it.
    Preferences preferences { folder.filePath(QStringLiteral("prefs.json")) };
    RegisteredTempDb db { presetDataSchemaConfig() };
    std::shared_ptr<DbPresetDataDataprovider> presetProvider = std::make_shared<DbPresetDataDataprovider>();
    std::shared_ptr<RecordingSecureStore> secure = std::make_shared<RecordingSecureStore>();
    PersistentStorage storage { secure };
    std::shared_ptr<FakeDownloadService> download = std::make_shared<FakeDownloadService>();
    std::shared_ptr<FakeLinkParser> parser = std::make_shared<FakeLinkParser>();
};

TEST(DemoModeBlocConstructionTest, FailsBeforeThePreferencesExist)
{
    // The instance is shared by the whole process, so one left by an earlier test would let the
    // construction succeed.
    Preferences::resetInstanceForTesting();
    PersistentStorage storage(std::make_shared<MemorySecureStore>());
    try {
        DemoModeBloc bloc(
            std::make_shared<FakeDownloadService>(), nullptr, storage, std::make_shared<FakeLinkParser>());
        FAIL() << "constructed without preferences";
    } catch (const std::exception& error) {
        EXPECT_NE(QString::fromUtf8(error.what())
                      .indexOf(QStringLiteral("Preferences instance has not been created yet.")),
            -1)
            << error.what();
    }
}

// The flag is the fifth write, after the four fields of the user. While those are still being
// written, the store therefore holds no flag that claims a complete user.
TEST_F(DemoModeBlocTest, EnableStoresThePreviousUserFlagLastAndHandsOnThePlan)
{
    auto bloc = enabledWith(QStringLiteral("preset_alias_pc=PRE-1"));

    EXPECT_EQ(secure->writes,
        QStringList({ "preDemoUserCubitUserId", "preDemoUserCubitUserEmail", "preDemoUserCubitUserPassword",
            "preDemoUserCubitUserIsAnon", "demoModeCubitState" }));
    EXPECT_EQ(secure->values.value("preDemoUserCubitUserIsAnon"), "false");
    EXPECT_EQ(secure->values.value("demoModeCubitState"), "true");
    EXPECT_EQ(secure->values.value("preDemoUserCubitUserPassword"), kPassword);
    const auto* enabled = std::get_if<DemoEnabled>(&bloc->state());
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->user.id(), "user-1");
    // The same object that the service returned, not a copy.
    EXPECT_EQ(enabled->syncPlan, download->lastPlan);
    EXPECT_EQ(messages("Demo mode enabled for user: ").size(), 1);
    EXPECT_EQ(messages("Demo mode enabled for user: ").value(0),
        "[C:DemoModeBloc] Demo mode enabled for user: gm@example.org, isAnon: false");
}

// One link and what it must leave behind: pairs of preference key and value, where an empty
// optional means that the key must have no value. With logged set, exactly one message must
// contain that text.
struct LinkCase {
    const char* query;
    std::vector<std::pair<const char*, std::optional<QString>>> expected;
    const char* logged = nullptr;
};

class DemoLinkChoicesTest : public DemoModeBlocTest, public ::testing::WithParamInterface<LinkCase> { };

TEST_P(DemoLinkChoicesTest, StoresTheChoicesOfTheLink)
{
    const LinkCase& link = GetParam();
    auto bloc = enabledWith(QString::fromUtf8(link.query));

    ASSERT_TRUE(std::holds_alternative<DemoEnabled>(bloc->state()));
    for (const auto& [key, value] : link.expected) {
        // The scene index is the one integer among the choices.
        const std::optional<QString> stored = QString::fromUtf8(key) == "deeplinkSceneIndex"
            ? (preferences.deeplinkSceneIndex()
                    ? std::optional<QString>(QString::number(*preferences.deeplinkSceneIndex()))
                    : std::nullopt)
            : preferences.getValue(key);
        EXPECT_EQ(stored, value) << key;
    }
    // Every enable resets this to false, whatever the link holds.
    EXPECT_EQ(preferences.demoContentDownloaded(), std::optional<bool>(false));
    if (link.logged != nullptr) {
        EXPECT_EQ(messages(QString::fromUtf8(link.logged)).size(), 1) << link.logged;
    }
}

// Stands for "nothing stored" in the table below.
const std::optional<QString> none;

// The cases pin down which parameter wins. A production code beats the ids: SKN-1 is stored and
// skin_id=7 is not. An empty skin_alias_id counts as missing, so skin_id=7 is used. A scene is
// stored only beside a preset, and its name beats its index: "Storm" is kept and 2 is dropped.
// "My%20Scene" is stored with a space although the fake parser decodes nothing. An index such as
// "2x" is logged and left out, while the preset of the same link is still stored.
INSTANTIATE_TEST_SUITE_P(Links, DemoLinkChoicesTest,
    ::testing::Values(LinkCase { "skin_alias_pc=SKN-1&skin_alias_id=42&skin_id=7",
                          { { "deeplinkSkinProductionCode", "SKN-1" }, { "deeplinkSkin", none } } },
        LinkCase {
            "skin_alias_id=&skin_id=7", { { "deeplinkSkinProductionCode", none }, { "deeplinkSkin", "7" } } },
        LinkCase { "version=1&preset_id=9",
            { { "deeplinkPreset", "9" }, { "deeplinkPresetProductionCode", none },
                { "deeplinkSkin", none } } },
        LinkCase { "preset_alias_pc=PRE-1&preset_alias_id=3",
            { { "deeplinkPresetProductionCode", "PRE-1" }, { "deeplinkPreset", none } } },
        LinkCase { "scene_name=Docks&scene_index=2",
            { { "deeplinkSceneName", none }, { "deeplinkSceneIndex", none } } },
        LinkCase { "preset_id=9&scene_name=My%20Scene", { { "deeplinkSceneName", "My Scene" } } },
        LinkCase { "preset_alias_pc=PRE-1&scene_name=Storm&scene_index=2",
            { { "deeplinkSceneName", "Storm" }, { "deeplinkSceneIndex", none } } },
        LinkCase { "preset_alias_pc=PRE-1&scene_index=2",
            { { "deeplinkSceneIndex", "2" }, { "deeplinkSceneName", none } } },
        LinkCase { "preset_alias_pc=PRE-1&scene_index=2x",
            { { "deeplinkSceneIndex", none }, { "deeplinkPresetProductionCode", "PRE-1" } },
            "[C:DemoModeBloc] Demo deeplink sceneIndex not an integer: '2x' — ignored." }));

TEST_F(DemoModeBlocTest, AnInvalidLinkIsSkippedAndTheEnableGoesOn)
{
    // The first pair is well formed, but "broken" has no "=", so the parser rejects the link as a
    // whole and PRE-1 is not stored either.
    auto bloc = enabledWith(QStringLiteral("preset_alias_pc=PRE-1&broken"));

    EXPECT_TRUE(std::holds_alternative<DemoEnabled>(bloc->state()));
    EXPECT_EQ(messages("Invalid demo deeplink ignored.").size(), 1);
    EXPECT_FALSE(preferences.deeplinkPresetProductionCode().has_value());
    EXPECT_EQ(secure->values.value("demoModeCubitState"), "true");
}

TEST_F(DemoModeBlocTest, TheRealParserReadsTheChoicesOfADemoModeLink)
{
    // Declared before the bloc, so the settings behind the parser's handler outlive the bloc that
    // uses the parser.
    TestProtectedSettings settings { demoLinkSettings() };
    DemoModeBloc bloc(
        download, presetProvider, storage, std::make_shared<SRDemoLinkParser>(settings.handler));
    drainEvents();
    // A relative link with a path, unlike those of demoLink(). It also carries a version, a user
    // and an encrypted password, which the real parser has to accept before the choices count.
    const QUrl link(QStringLiteral("/demo_mode?version=2&user=demo&password=")
        + encryptDemoPassword("gm-Secret!42")
        + QStringLiteral("&preset_alias_pc=PRE-1&skin_alias_pc=SKN-1&scene_index=2"));

    bloc.add(DemoEnableRequested(previousUser(), link));
    drainEvents();

    EXPECT_TRUE(std::holds_alternative<DemoEnabled>(bloc.state()));
    EXPECT_EQ(preferences.deeplinkPresetProductionCode(), std::optional<QString>("PRE-1"));
    EXPECT_EQ(preferences.deeplinkSkinProductionCode(), std::optional<QString>("SKN-1"));
    EXPECT_EQ(preferences.deeplinkSceneIndex(), std::optional<int>(2));
    EXPECT_TRUE(messages("Invalid demo deeplink ignored.").isEmpty());
    // The captured errors are printed on failure, since the bare check would not say what went
    // wrong.
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join('\n').toStdString();
}

// Once the enabled state is reached, a further request is dropped before any of its effects: no
// state, no write, no parsing and no new plan. Both counters stay at 1 from the first enable.
TEST_F(DemoModeBlocTest, AnEnableWhileEnabledChangesNothing)
{
    auto bloc = enabledWith(QStringLiteral("preset_alias_pc=PRE-1"));
    int published = 0;
    const auto subscription = bloc->listen([&](const DemoModeStates&) { ++published; });
    // Forgets the five writes of the first enable, so that the list shows only what the second
    // request does.
    secure->writes.clear();

    bloc->add(DemoEnableRequested(previousUser(QStringLiteral("user-2")), demoLink("preset_alias_pc=OTHER")));
    drainEvents();

    EXPECT_EQ(published, 0);
    EXPECT_TRUE(secure->writes.isEmpty());
    EXPECT_EQ(parser->calls, 1);
    EXPECT_EQ(download->calls, 1);
    EXPECT_EQ(preferences.deeplinkPresetProductionCode(), std::optional<QString>("PRE-1"));
    EXPECT_EQ(std::get<DemoEnabled>(bloc->state()).user.id(), "user-1");
}

// The opposite of the test before: both requests are added before the events are drained, so the
// second is already waiting when the first one enables. Both run in order, and the second
// overwrites the stored user of the first.
TEST_F(DemoModeBlocTest, ASecondEnableStillWaitingRunsAsWellAndTheLastWins)
{
    auto bloc = makeBloc();
    std::vector<QString> enabledUsers;
    const auto subscription = bloc->listen([&](const DemoModeStates& state) {
        if (const auto* enabled = std::get_if<DemoEnabled>(&state)) {
            enabledUsers.push_back(enabled->user.id());
        }
    });

    bloc->add(DemoEnableRequested(previousUser(QStringLiteral("user-1")), demoLink("")));
    bloc->add(DemoEnableRequested(previousUser(QStringLiteral("user-2")), demoLink("")));
    drainEvents();

    EXPECT_EQ(enabledUsers, (std::vector<QString> { "user-1", "user-2" }));
    EXPECT_EQ(secure->values.value("preDemoUserCubitUserId"), "user-2");
}

TEST_F(DemoModeBlocTest, ARestartInDemoModeRestoresThePreviousUser)
{
    // Anonymous on purpose: the other users here are not, so a true value after the restart must
    // have been read from the store.
    const User anonymous(
        QStringLiteral("anon-7"), QStringLiteral("anon@example.org"), kPassword, std::nullopt, true);
    {
        // The inner scope destroys this bloc before the next one is built, so the user can only
        // come back through the secure store.
        auto bloc = makeBloc();
        bloc->add(DemoEnableRequested(anonymous, demoLink("")));
        drainEvents();
    }

    auto restarted = makeBloc();

    const auto* enabled = std::get_if<DemoEnabled>(&restarted->state());
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->user.id(), "anon-7");
    EXPECT_EQ(enabled->user.email(), "anon@example.org");
    EXPECT_EQ(enabled->user.password(), kPassword);
    EXPECT_TRUE(enabled->user.isAnonymous());
    // A fresh plan, not the one of the enable.
    EXPECT_EQ(download->calls, 2);
    EXPECT_EQ(enabled->syncPlan, download->lastPlan);
    EXPECT_EQ(messages("Loaded user before demo: anon@example.org").size(), 1);
}

TEST_F(DemoModeBlocTest, ADisableIsRememberedAcrossARestart)
{
    {
        auto bloc = enabledWith(QStringLiteral(""));
        // The enable has already set this to false. Setting it to true first makes sure that the
        // false checked below comes from the disable.
        waitForTask(preferences.setDemoContentDownloaded(true));
        bloc->add(DemoDisableRequested());
        drainEvents();
        EXPECT_TRUE(std::holds_alternative<DemoDisabled>(bloc->state()));
    }
    EXPECT_EQ(messages("Demo mode disabled.").size(), 1);
    EXPECT_EQ(preferences.demoContentDownloaded(), std::optional<bool>(false));
    EXPECT_EQ(secure->values.value("demoModeCubitState"), "false");
    // The previous user stays for the next enable to overwrite.
    EXPECT_EQ(secure->values.value("preDemoUserCubitUserId"), "user-1");

    auto restarted = makeBloc();

    EXPECT_TRUE(std::holds_alternative<DemoDisabled>(restarted->state()));
    // Once from the load of the first bloc, before it was enabled, and once from the restarted
    // one.
    EXPECT_EQ(messages("Demo mode not active.").size(), 2);
    // Only the enable asked for a plan; a load that ends in the disabled state asks for none.
    EXPECT_EQ(download->calls, 1);
}

TEST_F(DemoModeBlocTest, ADemoFlagWithoutAUserLoadsAsDisabled)
{
    // Must be in the store before the bloc is built, because the load at construction reads it.
    secure->values.insert("demoModeCubitState", "true");

    auto bloc = makeBloc();

    EXPECT_TRUE(std::holds_alternative<DemoDisabled>(bloc->state()));
    EXPECT_EQ(messages("No demo user found.").size(), 1);
    EXPECT_EQ(download->calls, 0);
}

TEST_F(DemoModeBlocTest, NoLogLineOrStateTextCarriesThePassword)
{
    auto bloc = enabledWith(QStringLiteral("preset_alias_pc=PRE-1"));
    const QString enabledText = blocText(bloc->state());
    // The second bloc is built while demo mode is stored as on, so it reads the user back with the
    // password. That way the enable, the restore and the disable are all covered by the searches
    // below.
    auto restarted = makeBloc();
    restarted->add(DemoDisableRequested());
    drainEvents();

    EXPECT_EQ(enabledText, "DemoEnabled(userId: user-1)");
    EXPECT_EQ(blocText(restarted->state()).indexOf(kPassword), -1);
    // The transitions were logged, naming the user by id.
    EXPECT_FALSE(messages("DemoEnabled(userId: user-1)").isEmpty());
    // Looks at both forms of the captured output, the messages and the whole lines.
    EXPECT_TRUE(errors.capture.messagesContaining(kPassword).isEmpty());
    EXPECT_TRUE(errors.capture.lines().filter(kPassword).isEmpty());
}

// Two stored presets: one without an alias code tag, then the linked one with scenes at list
// positions 1 ("Arrival") and 2 ("Storm").
class DeepLinkRecoveryTest : public DemoModeBlocTest {
protected:
    // The base class has already loaded the preferences and opened the database. The untagged
    // preset is stored first, so the lookup has to get past a preset without a code.
    DeepLinkRecoveryTest()
    {
        waitForTask(presetProvider->create({},
            PresetData({ .id = UuidValue(QStringLiteral("0a0a0a0a-0000-1000-8000-000000000001")),
                .defaultDisplayName = QStringLiteral("Untagged") })));
        waitForTask(presetProvider->create({}, linked));
        bloc = makeBloc();
    }

    DeepLinkResult recover() { return waitForTask(bloc->handleDeepLinkRecovery()); }

    // Member initialisers run before the constructor body, so this is complete when the
    // constructor stores it.
    const PresetData linked = fullPreset().copyWith(
        { .tagsAsStringList = QStringList { "category=User", "aliasProductionCode=PRE-1" } });
    std::unique_ptr<DemoModeBloc> bloc;
};

TEST_F(DeepLinkRecoveryTest, WithoutAPresetCodeThereIsNothingToDo)
{
    // A plain preset id and a scene name are not enough: recovery starts from the production code,
    // and without one it reports done with an empty result.
    waitForTask(preferences.setDeeplinkPreset(QStringLiteral("9")));
    waitForTask(preferences.setSceneName(QStringLiteral("Storm")));

    const DeepLinkResult result = recover();

    EXPECT_TRUE(result.done);
    EXPECT_FALSE(result.presetId.has_value());
    EXPECT_EQ(result.scene, nullptr);
}

TEST_F(DeepLinkRecoveryTest, FindsTheSceneByExactNameElseByListPosition)
{
    // A name and an index as the preferences hold them, and the scene they must lead to; empty
    // optionals mean not set and no scene.
    struct Case {
        std::optional<QString> name;
        std::optional<int> index;
        std::optional<QString> scene;
    };
    // "storm" finds nothing because the case differs, and index 5 lies past the end, which gives
    // no scene. In the last case "Arrival" stands at position 1 and the index says 2: the name
    // wins.
    const std::vector<Case> cases {
        { std::nullopt, std::nullopt, std::nullopt },
        { QStringLiteral("Storm"), std::nullopt, QStringLiteral("Storm") },
        { QStringLiteral("storm"), std::nullopt, std::nullopt },
        { std::nullopt, 2, QStringLiteral("Storm") },
        { std::nullopt, 5, std::nullopt },
        { QStringLiteral("Arrival"), 2, QStringLiteral("Arrival") },
    };
    waitForTask(preferences.setDeeplinkPresetProductionCode(QStringLiteral("PRE-1")));
    for (const Case& test : cases) {
        // An unset value has to be deleted, or the one from the previous case would remain: index
        // 2 after "storm" would still see that name.
        waitForTask(test.name ? preferences.setSceneName(*test.name) : preferences.deleteSceneName());
        waitForTask(test.index ? preferences.setSceneIndex(*test.index) : preferences.deleteSceneIndex());

        const DeepLinkResult result = recover();

        EXPECT_TRUE(result.done);
        // The preset is found in every case, even where its scene is not.
        EXPECT_EQ(result.presetId, std::optional<QString>(linked.uuid().uuid()));
        EXPECT_EQ(result.scene ? std::optional<QString>(result.scene->name()) : std::nullopt, test.scene)
            << test.name.value_or("-").toStdString() << " " << test.index.value_or(-1);
    }
    // Only reads.
    EXPECT_EQ(preferences.deeplinkPresetProductionCode(), std::optional<QString>("PRE-1"));
    // A scene that cannot be found is a normal result and is not reported as an error.
    EXPECT_TRUE(errors.texts().isEmpty());
}

TEST_F(DeepLinkRecoveryTest, AnUnknownCodeIsReportedOnce)
{
    waitForTask(preferences.setDeeplinkPresetProductionCode(QStringLiteral("NOPE")));

    const DeepLinkResult result = recover();

    // Done even though nothing was found. The failure shows only in the missing preset id and the
    // reported error.
    EXPECT_TRUE(result.done);
    EXPECT_FALSE(result.presetId.has_value());
    EXPECT_EQ(errors.texts(), QStringList { "No PresetData found with production code: NOPE" });
}

TEST_F(DemoModeBlocTest, CleanupForgetsThePresetAndSceneChoicesButNotTheSkin)
{
    auto bloc = makeBloc();
    waitForTask(preferences.setDeeplinkPreset(QStringLiteral("9")));
    waitForTask(preferences.setDeeplinkPresetProductionCode(QStringLiteral("PRE-1")));
    waitForTask(preferences.setSceneName(QStringLiteral("Storm")));
    waitForTask(preferences.setSceneIndex(2));
    waitForTask(preferences.setDeeplinkSkin(QStringLiteral("7")));
    waitForTask(preferences.setDeeplinkSkinProductionCode(QStringLiteral("SKN-1")));

    waitForTask(bloc->cleanupDeepLinkPreferences());

    for (const char* key :
        { "deeplinkPreset", "deeplinkPresetProductionCode", "deeplinkSceneName", "deeplinkSceneIndex" }) {
        // Asks for the key itself, so a value that was merely emptied would fail here.
        EXPECT_FALSE(preferences.containsKey(key)) << key;
    }
    EXPECT_EQ(preferences.getValue("deeplinkSkin"), std::optional<QString>("7"));
    EXPECT_EQ(preferences.deeplinkSkinProductionCode(), std::optional<QString>("SKN-1"));
    // The file holds the same as the view.
    Preferences reread(preferences.backingFilePath());
    waitForTask(reread.load());
    EXPECT_FALSE(reread.containsKey("deeplinkPresetProductionCode"));
    EXPECT_TRUE(reread.containsKey("deeplinkSkinProductionCode"));
}

} // namespace
