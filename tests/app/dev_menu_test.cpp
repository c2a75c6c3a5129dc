// The developer menu over the application's wiring: the root scope's holders and services, the
// real health-check manager, checks and doctor, private content installed by the real private
// install queue, the recorded process exit and URL opener, and the log.
#include "support/app_harness.h"
#include "support/fresh_locator.h"
#include "support/private_package.h"
#include "support/production_selected.h"
#include "support/recording_exit.h"
#include "support/recording_url_opener.h"
#include "support/reported_errors.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/orrin_environment/orrin_environment_cubit.h"
#include "utils/contracts.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/repositories/alias/i_alias_repository.h"
#include "common/services/asset_integrity/doctor/sri_doctor.h"
#include "common/services/asset_integrity/health_check/sr_health_check_manager.h"
#include "common/services/asset_integrity/health_check/sri_health_check_type_results.h"
#include "common/services/banner/sr_banner_type.h"
#include "common/services/local_service/local_service.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/dev_menu/dev_menu.h"
#include "features/drawer/view/dev_menu/private_install_screen.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Keeps what it was asked to cure, and cures nothing.
class RecordingDoctor final : public SRIDoctor {
public:
    // Nothing in this document registers a remedy on this double. The method exists because the
    // interface demands it, and its argument is dropped.
    bool registerRemedy(std::shared_ptr<SRIRemedy>) override { return true; }
    QCoro::Task<QList<SRRemedyResult>> resolve(
        std::shared_ptr<const SRIHealthCheckTypeResults> results, std::optional<QString> prefix) override
    {
        // The shared pointer is kept together with the prefix, so a test can still read the
        // results after the menu's check run has let go of them.
        calls << std::make_pair(results, prefix);
        // Besides answering with an empty list, this makes the function a coroutine. A QCoro task
        // starts running at the call, so the line above has recorded the call before the caller
        // awaits anything.
        co_return QList<SRRemedyResult>();
    }
    QList<std::pair<std::shared_ptr<const SRIHealthCheckTypeResults>, std::optional<QString>>> calls;
};

class DevMenuTest : public ::testing::Test {
protected:
    // The options are a parameter so that derived fixtures can run the same menu over another
    // harness. Passing options replaces this default as a whole, which is why those fixtures
    // repeat withBannerHost = false.
    explicit DevMenuTest(AppHarness::Options options = { .withBannerHost = false })
        : harness(options)
    {
    }

    void SetUp() override
    {
        // The harness has to run before the menu opens, because the menu takes its scope from it.
        harness.start();
        // Errors of detached actions reach the central handler, as in the program.
        errors.handler.handler().registerCallbacks();
        // Opened without waiting, since the menu stays up for the whole test. The callback counts
        // in closedBelow how often the menu asks for what lies below it to be closed.
        startDetached(DevMenu::open(&window.host, harness.childScope(), [this] { ++closedBelow; }));
        drainDialogEvents();
        // The cast gives null when something other than the menu is on top. The failed assertion
        // then makes GoogleTest skip the test body, while TearDown still runs.
        menu = qobject_cast<DevMenu*>(window.top()->content());
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override
    {
        // Routes close first, while the scope and services they were opened with are still
        // running.
        window.closeAll();
        // The next four calls undo process-wide settings. Left in place, they would carry this
        // test's error handling into the tests that follow in the same process.
        Contracts::setFailureCallback({});
        Contracts::setThrowEnabled(true);
        setDetachedErrorSink({});
        qInstallMessageHandler(nullptr);
        // Settling comes between closing and stopping, so that work set off by closing the routes
        // can finish while the harness is still up.
        harness.settle();
        harness.stop();
    }

    // Finds the row by the label it has now, so a row that renames itself must be pressed by its
    // new name. A missing row ends this helper with a failure, but the calling test carries on.
    void press(const char* label)
    {
        RoundTextButton* button = menu->button(QString::fromUtf8(label));
        ASSERT_NE(button, nullptr) << label;
        tap(button);
        // The row's work runs first, then the dialog events are drained, so a dialog or snack bar
        // opened by that work is there when press returns.
        harness.settle();
        drainDialogEvents();
    }
    // Gives null when the top content is of another type, so callers can assert on the result to
    // learn which screen is showing. Some route must be open, as top() is dereferenced.
    template <typename T = QWidget> T* topAs() { return qobject_cast<T*>(window.top()->content()); }
    void answer(const char* label)
    {
        // The search covers the top route's content and not the whole window, so a menu row below
        // the dialog cannot be hit by mistake.
        tap(labelled(window.top()->content(), QString::fromUtf8(label)));
        harness.settle();
        drainDialogEvents();
    }
    QString snackText() const
    {
        // The lookup takes a non-const widget although this method is const, hence the cast.
        // Without a snack bar the result is a null string, which compares equal to QString() in
        // the tests.
        const SnackBar* bar = SnackBar::current(const_cast<QWidget*>(&window.host));
        return bar ? bar->text() : QString();
    }
    // The restart prompt's message as it reads, and the weight of the piece holding `part`.
    static std::pair<QString, int> promptText(AttentionDialog* prompt, const QString& part)
    {
        // The label holds rich text. Loading it into a document strips the markup, so the wording
        // and the font weight can be checked apart from how the HTML is written.
        QTextDocument document;
        document.setHtml(static_cast<QLabel*>(prompt->message())->text());
        int weight = -1;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // The piece must match exactly, spaces included: " Production " is found only if
                // the blanks lie inside the emphasised run. Without a match the weight stays -1,
                // which no font weight equals.
                if (it.fragment().text() == part) {
                    weight = it.fragment().charFormat().fontWeight();
                }
            }
        }
        // Line breaks come back as '\n', so the expected texts can be written as ordinary strings.
        return { document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n')), weight };
    }

    // Declared before the harness and the window, so it is destroyed after both and can still take
    // what they report while going down.
    ReportedErrors errors { true };
    AppHarness harness;
    // This reference and the pointer below lead into the harness, so both must stay declared after
    // it.
    RecordingExit& exit = harness.exits();
    RecordingUrlOpener* opener = &harness.urlOpener();
    // Declared after the harness, so the window and its widgets are destroyed before the harness
    // is.
    DialogWindow window { { 800, 900 } };
    DevMenu* menu = nullptr;
    int closedBelow = 0;

private:
};

TEST_F(DevMenuTest, RowsInOrderOnlyTheFirstKeyed)
{
    QStringList labels;
    for (const RoundTextButton* button : menu->buttons()) {
        labels << button->label();
    }
    // The order matters beyond looks: the staging test picks the environment row by its index, 4,
    // counting from 0.
    EXPECT_EQ(labels,
        (QStringList { "Build Information", "Internal Values", "Settings", "Show Log",
            "Switch to Orrin Staging", "Create new Orrin device-id", "Private Install",
            "Delete all private Assets", "Realm Database", "Alias Production Code Audit", "Exception menu",
            "Play Music", "Download SRMAP", "Dump databases to log", "Reset Banner",
            "Perform Integrity Health Check", "Disable Developer menu" }));
    EXPECT_EQ(menu->buttons().front()->objectName(), QStringLiteral("menu_build_information_button_key"));
    // Starts at 1 because row 0 is the one that carries a key, checked just above.
    for (qsizetype i = 1; i < menu->buttons().size(); ++i) {
        EXPECT_TRUE(menu->buttons().at(i)->objectName().isEmpty()) << i;
    }

    // Escape closes the menu alone.
    QTest::keyClick(window.top(), Qt::Key_Escape);
    drainDialogEvents();
    // No route is left, yet the callback given to open() has not run: Escape takes away the menu
    // without closing what is below it.
    EXPECT_EQ(window.layer()->routeCount(), 0);
    EXPECT_EQ(closedBelow, 0);
}

// The same menu, started in the staging environment, so its switch row offers production instead
// of staging.
class DevMenuStagingTest : public DevMenuTest {
protected:
    DevMenuStagingTest()
        : DevMenuTest({ .environment = EnvironmentKey::staging, .withBannerHost = false })
    {
    }
};

TEST_F(DevMenuStagingTest, TheEnvironmentRowSwitchesStoresAndOffersARestart)
{
    // Taken by position and kept, because the label changes during the test and the same button
    // has to show the new one.
    RoundTextButton* row = menu->buttons().at(4);
    EXPECT_EQ(row->label(), QStringLiteral("Switch to Orrin Production"));

    press("Switch to Orrin Production");
    auto* prompt = topAs<AttentionDialog>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->objectName(), QStringLiteral("dev_menu_restart_prompt"));
    // The blanks belong to the emphasised piece, so they are part of the text searched for.
    const auto [text, weight] = promptText(prompt, QStringLiteral(" Production "));
    EXPECT_EQ(text,
        QStringLiteral("Just changed to Production Orrin Environment.\nTo apply the change, the app needs to "
                       "restart."));
    // 800 is Qt's ExtraBold. A prompt without the emphasised name would give -1 here.
    EXPECT_EQ(weight, 800);

    answer("LATER");
    EXPECT_EQ(window.top()->content(), menu);
    EXPECT_EQ(row->label(), QStringLiteral("Switch to Orrin Staging"));
    // "LATER" puts off the restart and not the switch: the new environment is already stored when
    // the prompt is answered.
    EXPECT_EQ(harness.preferences().selectedOrrinEnvironment(), std::optional<QString>("Production"));
    EXPECT_TRUE(exit.codes.isEmpty());

    // Back to staging, and this time the restart: the process ends (recorded here).
    press("Switch to Orrin Staging");
    EXPECT_EQ(promptText(topAs<AttentionDialog>(), QStringLiteral(" Staging ")).second, 800);
    answer("OK");
    // The exit is recorded instead of ending the process, so the test can wait for its code and go
    // on to read the preferences.
    EXPECT_TRUE(harness.runUntil([&] { return !exit.codes.isEmpty(); }));
    EXPECT_EQ(harness.preferences().selectedOrrinEnvironment(), std::optional<QString>("Staging"));
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(QLatin1Char('\n')).toStdString();
}

// Private content installed through the private install screen, then deleted only on "Yes".
TEST_F(DevMenuTest, PrivateAssetsGoOnlyOnYesWithTheirFilesAndTheListsReloaded)
{
    // The folder comes from the service itself, so the zip lies where the install screen looks for
    // it.
    const QString folder = harness.get<LocalService>()->getPrivateInstallFolderPath();
    privatePackage(ReadyPackage::Kind::sound, { { QStringLiteral("P-SOUND") } })
        .build()
        .writeZip(folder + QStringLiteral("/sound.zip"));
    press("Private Install");
    auto* install = topAs<PrivateInstallScreen>();
    ASSERT_NE(install, nullptr);
    // The label counts the zips found, so finding this button also shows that the one package was
    // seen.
    tap(labelled(install->viewWidget(), QStringLiteral("Install 1 zip(s)")));
    ASSERT_TRUE(harness.runUntil([&] { return install->view() == PrivateInstallScreen::View::completed; }));
    tap(labelled(install->viewWidget(), QStringLiteral("Done")));
    ASSERT_TRUE(harness.runUntil([&] { return window.top()->content() == menu; }));

    const std::shared_ptr<IAliasRepository> aliases = harness.get<IAliasRepository>();
    // Asks the repository for its list at each call instead of keeping a copy, so a list that was
    // not reloaded after the deletion would still show P-SOUND.
    const auto holdsPrivateSound = [&] {
        const auto& sounds = aliases->soundAliases();
        return std::any_of(sounds.cbegin(), sounds.cend(), [](const auto& alias) {
            return alias.aliasModel().aliasProductionCode() == QLatin1String("P-SOUND");
        });
    };
    const QDir privateFolder(GlobalData::instance().filePaths.contentPath + QStringLiteral("/private"));
    // Counts the subfolders directly under the private folder. "." and ".." are left out, so an
    // empty or missing folder gives 0.
    const auto privateFiles
        = [&] { return privateFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    // Both must hold before the deletion. Otherwise the later checks that the sound and the files
    // are gone would pass without anything having been deleted.
    ASSERT_TRUE(holdsPrivateSound());
    ASSERT_GT(privateFiles(), 0);

    const QString deleted = QString::fromLatin1(DevMenu::kDeletedLine);
    // "No", then a tap beside the question: nothing deleted, nothing logged.
    for (const bool dismiss : { false, true }) {
        SCOPED_TRACE(dismiss ? "dismissed" : "No");
        press("Delete all private Assets");
        auto* question = topAs<AttentionDialog>();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(
            static_cast<QLabel*>(question->message())->text(), QString::fromLatin1(DevMenu::kDeleteQuestion));
        if (dismiss) {
            // A tap on the barrier closes the question without an answer, which has to count as
            // "No".
            tapBarrier(window.top());
        } else {
            answer("No");
        }
        harness.settle();
        EXPECT_EQ(window.top()->content(), menu);
        EXPECT_TRUE(holdsPrivateSound());
        EXPECT_GT(privateFiles(), 0);
        EXPECT_TRUE(errors.capture.messagesContaining(deleted).isEmpty());
    }

    press("Delete all private Assets");
    answer("Yes");
    // The log line marks the end of the deletion. The list and the folder are checked right after
    // it without further waiting, so the line must come after both are done.
    ASSERT_TRUE(harness.runUntil([&] { return !errors.capture.messagesContaining(deleted).isEmpty(); }));
    EXPECT_FALSE(holdsPrivateSound()) << "the cached list is read again";
    EXPECT_EQ(privateFiles(), 0);
    const QStringList lines = errors.capture.lines().filter(deleted);
    // One line in total, for the one "Yes": the two refusals before it added none. The assertion
    // also keeps front() off an empty list.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral(" I: "))) << lines.front().toStdString();
    EXPECT_EQ(window.top()->content(), menu) << "nothing shown afterwards";
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(QLatin1Char('\n')).toStdString();
}

// Without checks: the menu over a locator holding only an empty check manager and a recording
// doctor, registered as the root providers register the real ones.
class DevMenuEmptyCheckTest : public ::testing::Test {
protected:
    // The locator and the scope are filled before the menu opens, since the menu draws on them.
    void SetUp() override
    {
        // Both are registered under their interface types, the types the menu asks for. The doctor
        // is shared with the fixture, so the test can read its calls.
        locator.add<SRIHealthCheckManager>(std::make_shared<SRHealthCheckManager>());
        locator.add<SRIDoctor>(doctor);
        // The menu names the other back end on its switch row, so its scope holds the choice.
        auto scope = std::make_shared<AppScope>();
        scope->provide(std::make_shared<OrrinEnvironmentCubit>(std::make_shared<ProductionSelected>()));
        startDetached(DevMenu::open(&window.host, scope, [] {}));
        drainDialogEvents();
        ASSERT_NE(window.top(), nullptr);
        menu = qobject_cast<DevMenu*>(window.top()->content());
        ASSERT_NE(menu, nullptr);
    }
    // Closes the menu while the locator is still in place. The members' order keeps to the same
    // rule, as the window is destroyed before the doctor and the locator.
    void TearDown() override { window.closeAll(); }

    FreshLocator locator;
    std::shared_ptr<RecordingDoctor> doctor = std::make_shared<RecordingDoctor>();
    DialogWindow window { { 800, 900 } };
    DevMenu* menu = nullptr;
};

TEST_F(DevMenuEmptyCheckTest, AnEmptyCheckRunSaysSoAndStillCallsTheDoctor)
{
    // This fixture has no harness and so no press() helper. The row is tapped directly and the
    // dialog events are drained by hand.
    RoundTextButton* button = menu->button(QStringLiteral("Perform Integrity Health Check"));
    ASSERT_NE(button, nullptr);
    tap(button);
    drainDialogEvents();
    const SnackBar* bar = SnackBar::current(&window.host);
    EXPECT_EQ(bar ? bar->text() : QString(), QStringLiteral("Check Results EMPTY: no checks registered?"));
    // An empty result does not cut the run short: the doctor is still asked once. The assertion
    // guards the front() calls below.
    ASSERT_EQ(doctor->calls.size(), 1);
    EXPECT_TRUE(doctor->calls.front().first->results().isEmpty());
    // This prefix is the caller text that the real doctor puts in brackets in its log lines, as
    // the next test shows.
    EXPECT_EQ(doctor->calls.front().second, std::optional<QString>("DevMenu Integrity Check"));
}

// An alias record without its variant: the real checks fail, the real doctor deletes it and logs
// under the menu's caller text.
TEST_F(DevMenuTest, ABrokenRecordFailsTheCheckAndTheDoctorCuresItUnderTheMenusName)
{
    // A passing run first proves that the profile is sound, so the later failure can come only
    // from the record added in between.
    press("Perform Integrity Health Check");
    EXPECT_EQ(snackText(), QStringLiteral("All Health Checks PASSED"));

    // The model names a variant while the alias gets nullptr for it, and this contradiction is
    // what the checks must find. The tag aliasProductionCode=BROKEN supplies the code by which the
    // record is looked up below.
    waitForTask(DbAliasDataProvider::instance()->create(
        Alias(AliasModel({ .name = QStringLiteral("Broken"),
                  .tags = { QStringLiteral("aliasProductionCode=BROKEN"), QStringLiteral("universe=Sea") },
                  .orrinAssetVariantId = 7,
                  .assetVariantProductionCode = QStringLiteral("PC-BROKEN"),
                  .assetTypeAsString = QStringLiteral("Location") }),
            nullptr)));
    press("Perform Integrity Health Check");
    EXPECT_EQ(snackText(), QStringLiteral("Some Health Checks FAILED"));
    const QString cured = QStringLiteral("[DevMenu Integrity Check]:  Resolved healthProblem");
    // The snack bar is there right after the press, but the cure may finish later, so its log line
    // is waited for before the record is looked up.
    ASSERT_TRUE(harness.runUntil([&] { return !errors.capture.messagesContaining(cured).isEmpty(); }));
    EXPECT_FALSE(
        waitForTask(harness.get<IAliasRepository>()->getAlias(QStringLiteral("BROKEN"))).has_value());
    EXPECT_EQ(window.top()->content(), menu);
}

TEST_F(DevMenuTest, LogDumpAndBannerRowsActWithoutLeavingTheMenu)
{
    press("Show Log");
    EXPECT_EQ(opener->logOpenings, 1);
    EXPECT_TRUE(opener->opened.isEmpty());
    EXPECT_EQ(window.top()->content(), menu);
    // A null string means no snack bar: the message is kept for an opening that could not be
    // confirmed.
    EXPECT_EQ(snackText(), QString()) << "a viewer showed it";
    // Where the opening proves nothing, the menu names the log.
    ASSERT_FALSE(Logger::logPath().isEmpty());
    // The opener now reports no confirmation, so the menu has to fall back on naming the log's
    // path.
    opener->confirms = false;
    press("Show Log");
    EXPECT_EQ(snackText(),
        QString::fromLatin1(DevMenu::kLogViewerMayNotOpen) + QDir::toNativeSeparators(Logger::logPath()));
    opener->confirms = true;

    press("Dump databases to log");
    EXPECT_EQ(snackText(), QStringLiteral("Databases dumped to logfile"));
    EXPECT_FALSE(errors.capture.messagesContaining(QStringLiteral(" items")).isEmpty());

    // Puts a value under the key of each stored banner type first, so the empty strings read after
    // the reset show that it cleared them.
    for (const SRBannerType type : storedBannerTypes()) {
        waitForTask(harness.storage().writeString(bannerTypeInfo(type)->storageKey, QStringLiteral("7")));
    }
    press("Reset Banner");
    EXPECT_FALSE(
        errors.capture.messagesContaining(QStringLiteral("[C:DevMenu] onPress Reset Marketing Banner"))
            .isEmpty());
    for (const SRBannerType type : storedBannerTypes()) {
        EXPECT_EQ(waitForTask(harness.storage().readString(bannerTypeInfo(type)->storageKey)), QString());
    }
    auto* prompt = topAs<AttentionDialog>();
    ASSERT_NE(prompt, nullptr);
    // An empty part is passed because only the wording counts here. The weight is ignored.
    EXPECT_EQ(promptText(prompt, {}).first,
        QStringLiteral(
            "Marketing Banner settings resetted.\nTo apply the change, the app needs to restart."));
    answer("LATER");
    EXPECT_EQ(window.top()->content(), menu);
    EXPECT_TRUE(exit.codes.isEmpty());
}

// Without an engine, "Play Music" has nothing to play on, which gives the tests a row that is sure
// to fail.
class DevMenuWithoutEngineTest : public DevMenuTest {
protected:
    DevMenuWithoutEngineTest()
        : DevMenuTest({ .withEngine = false, .withBannerHost = false })
    {
    }
};

// Nothing in the menu catches: the failure reaches the central handler and the menu stays.
TEST_F(DevMenuWithoutEngineTest, AFailingRowReachesTheCentralHandlerAndTheMenuStays)
{
    press("Play Music");
    // Exactly one report: the failure is neither swallowed on the way nor handed on twice.
    ASSERT_EQ(errors.texts().size(), 1);
    EXPECT_EQ(window.top()->content(), menu);
    // One route is the menu itself, so no error dialog was put over it.
    EXPECT_EQ(window.layer()->routeCount(), 1);
}

} // namespace
