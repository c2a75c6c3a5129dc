/*
 * Runs the terms check against preferences kept in a real file and looks at two things: what
 * startupCheck() returns for a stored state, and what startUpResolve() does with the user's
 * answer. The table cases write preferences, run the check and expect the scripted prompt to stay
 * unasked. The two resolve tests fix the prompt's answer, then read the stored terms, the log or
 * the recorded exit codes. A new fixture is built for each test, so nothing stored by one reaches
 * the next.
 */
#include "core/startup/startup_check/sr_startup_check_tos.h"

#include "common/data_providers/preferences/preferences.h"
#include "common/utils/task_utils.h"
#include "core/startup/startup_check/i_terms_prompt.h"
#include "core/startup/startup_check/sr_startup_check_dbv2.h"
#include "support/log_capture.h"
#include "support/recording_exit.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <type_traits>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The build stops here if SRStartupCheckDBV2 gains a non-static data member or a virtual function.
static_assert(std::is_empty_v<SRStartupCheckDBV2>);

// Refusal is the default answer, so a test that wants acceptance must set answer before it calls
// startUpResolve().
class RecordingTermsPrompt final : public ITermsPrompt {
public:
    QCoro::Task<bool> ask(QObject* /*context*/) override
    {
        ++asked;
        co_return answer;
    }
    bool answer = false;
    int asked = 0;
};

// The check over real preferences in a temp folder.
class TermsCheckTest : public ::testing::Test {
protected:
    TermsCheckTest() { waitForTask(preferences.load()); }

    QStringList messages(const QString& part) const { return capture.messagesContaining(part); }

    // Members are built in this order and destroyed in reverse: the capture exists before the
    // later members can log, the folder outlives the preferences object that uses it, and the
    // prompt is there before the check receives it.
    InitialisedLogCapture capture { true };
    QTemporaryDir folder;
    Preferences preferences { folder.filePath(QStringLiteral("prefs.json")) };
    std::shared_ptr<RecordingTermsPrompt> prompt = std::make_shared<RecordingTermsPrompt>();
    SRStartupCheckTOS check { prompt };
    InstalledRecordingExit exits;
};

struct StoredCase {
    const char* name;
    // Empty means the setter isn't called at all, which differs from storing false; FirstStart and
    // InstallationNeverCompleted cover the two and expect the same result.
    std::optional<bool> hasInstalledOnce;
    bool tosAccepted;
    std::optional<QString> tosVersion;
    bool result;
    const char* logged;
};

class TermsCaseTest : public TermsCheckTest, public ::testing::WithParamInterface<StoredCase> { };

TEST_P(TermsCaseTest, PassesOnAcceptedTermsOrAFirstInstallation)
{
    const StoredCase& stored = GetParam();
    if (stored.hasInstalledOnce) {
        waitForTask(preferences.setHasInstalledOnce(*stored.hasInstalledOnce));
    }
    if (stored.tosAccepted) {
        waitForTask(preferences.setTosAccepted());
    }
    if (stored.tosVersion) {
        waitForTask(preferences.setValue(QStringLiteral("tosVersion"), *stored.tosVersion));
    }

    EXPECT_EQ(waitForTask(check.startupCheck()), stored.result);

    EXPECT_EQ(check.checkResult(), std::optional<bool>(stored.result));
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_EQ(messages(QStringLiteral("[C:SRStartupCheckTOS] ") + QString::fromUtf8(stored.logged)).size(), 1)
        << stored.logged;
}

// Once an installation is recorded, acceptance and version 1.0 are both needed: accepted terms
// with 0.9 or with no version fail, and so does 1.0 without acceptance.
INSTANTIATE_TEST_SUITE_P(Stored, TermsCaseTest,
    ::testing::Values(StoredCase { "FirstStart", std::nullopt, false, std::nullopt, true,
                          "doPerformCheck: first install, deferring TOS to welcome page" },
        StoredCase { "InstallationNeverCompleted", false, false, std::nullopt, true,
            "doPerformCheck: first install, deferring TOS to welcome page" },
        StoredCase {
            "OlderTermsAccepted", true, true, QStringLiteral("0.9"), false, "doPerformCheck isValid:false" },
        StoredCase {
            "AcceptedWithoutVersion", true, true, std::nullopt, false, "doPerformCheck isValid:false" },
        StoredCase { "VersionWithoutAcceptance", true, false, QStringLiteral("1.0"), false,
            "doPerformCheck isValid:false" },
        StoredCase {
            "CurrentTermsAccepted", true, true, QStringLiteral("1.0"), true, "doPerformCheck isValid:true" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TermsCheckTest, AcceptingInTheDialogStoresTheCurrentTerms)
{
    waitForTask(preferences.setHasInstalledOnce(true));
    waitForTask(preferences.setTosAccepted());
    waitForTask(preferences.setValue(QStringLiteral("tosVersion"), QStringLiteral("0.9")));
    ASSERT_FALSE(waitForTask(check.startupCheck()));
    prompt->answer = true;

    EXPECT_TRUE(waitForTask(check.startUpResolve(nullptr)));
    drainEvents();

    EXPECT_EQ(prompt->asked, 1);
    EXPECT_TRUE(preferences.tosAccepted());
    EXPECT_EQ(preferences.tosVersion(), std::optional<QString>("1.0"));
    EXPECT_TRUE(exits.codes().isEmpty());
    // The same object returned false before the dialog, so true here shows that the earlier
    // failure doesn't stick.
    EXPECT_TRUE(waitForTask(check.startupCheck()));
}

TEST_F(TermsCheckTest, RefusingShutsTheProgramDownAndStoresNothing)
{
    waitForTask(preferences.setHasInstalledOnce(true));

    // The prompt's answer is still false, so this counts as a refusal and has to end in an exit
    // with code 0.
    EXPECT_FALSE(waitForTask(check.startUpResolve(nullptr)));
    drainEvents();

    EXPECT_EQ(exits.codes(), QList<int> { 0 });
    EXPECT_EQ(
        messages(QStringLiteral("[C:SRStartupCheckTOS] [Startup] Terms not accepted, shutting down")).size(),
        1);
    EXPECT_FALSE(preferences.tosAccepted());
    EXPECT_FALSE(preferences.tosVersion().has_value());
}

} // namespace
