// The demo link's sign-in without its page, over the root scope's holders, the loopback back end
// and virtual time: the refusal, the 30 s limit, and the wait for the account restore.
#include "splash_demo_fixture.h"

#include "common/blocs/demo_mode/demo_mode_sign_in_workflow.h"
#include "common/blocs/selection_manager/suspend_service.h"

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

const QUrl kLink(QStringLiteral("/demo_mode?version=1&user=demo&password=demo-pass"));

class DemoModeSignInWorkflowTest : public SplashDemoFixture {
public:
    void SetUp() override
    {
        harness.backend().addAccount(
            { QStringLiteral("demo"), QStringLiteral("demo@example.test"), QStringLiteral("demo-pass"),
                Json { { "id", "c-demo" }, { "email", "demo@example.test" }, { "username", "demo" },
                    { "anonymous", false } } });
        serveEmptyAccount();
    }

    // Needs a started harness. The workflow is created before the event that sets off the account
    // restore, so it exists for the whole of it.
    void startWorkflow()
    {
        workflow = DemoModeSignInWorkflow::fromContext(*harness.childScope());
        user().add(UserInitiated());
    }

    // False when no user is signed in within 5 s; tests that need the restored account assert it
    // before they sign in.
    bool restored()
    {
        return harness.runUntil(
            [this] { return std::holds_alternative<UserLoggedInState>(user().state()); }, 5s);
    }

    bool failed() const { return workflow->state().phase == DemoModeSignInState::Phase::failed; }

    // Rethrows the stored error to learn its type. A handler by reference also matches derived
    // types, so a true result does not rule out a more special error. Call it only after failed()
    // holds, as rethrowing a null exception pointer is undefined.
    template <typename Error> bool failedWith() const
    {
        try {
            std::rethrow_exception(workflow->state().error);
        } catch (const Error&) {
            return true;
        } catch (...) {
        }
        // Reached when the error was of another type.
        return false;
    }

    std::shared_ptr<DemoModeSignInWorkflow> workflow;
};

TEST_F(DemoModeSignInWorkflowTest, RefusedCredentialsFailWithTheLoginFailure)
{
    harness.start();
    startWorkflow();
    ASSERT_TRUE(restored());
    // The link still carries the right password, so the refusal shows that the sign-in uses the
    // arguments and not the link's query.
    workflow->signIn(kLink, QStringLiteral("demo"), QStringLiteral("wrong-pass"));
    // signIn() returns before the back end answers, with the phase already changed.
    EXPECT_EQ(workflow->state().phase, DemoModeSignInState::Phase::signingIn);
    ASSERT_TRUE(harness.runUntil([this] { return failed(); }, 10s));
    ASSERT_TRUE(failedWith<SRException>());
    // Tells a refusal from a timeout, which the handler for the general type could also accept.
    EXPECT_FALSE(failedWith<TimeoutException>());
    try {
        std::rethrow_exception(workflow->state().error);
    } catch (const SRException& error) {
        EXPECT_EQ(error.message(), QString::fromLatin1(DemoModeSignInWorkflow::kLoginFailed));
    }
}

TEST_F(DemoModeSignInWorkflowTest, NoAnswerTimesOutAfterExactlyThirtySeconds)
{
    // Neither the sign-in nor the demo plan get an answer.
    auto gate = std::make_shared<ResponseGate>();
    // The shared gate is never opened here, so neither request gets its answer.
    for (const char* path : { "/api/v1/customer", "/api/v1/aliases" }) {
        ScriptedResponse held = ScriptedResponse::json("{}");
        held.gate = gate;
        harness.backend().setRoute(QString::fromLatin1(path), held);
    }
    harness.start();
    startWorkflow();
    ASSERT_TRUE(restored());
    workflow->signIn(kLink, QStringLiteral("demo"), QStringLiteral("demo-pass"));
    // The request is out before virtual time moves, so the limit is measured on a running sign-in.
    harness.runUntil([this] { return harness.backend().count(QStringLiteral("/api/v1/customer")) > 0; }, 5s);

    // One millisecond short of the limit: 29999 + 1 = 30000 ms.
    harness.advance(29999ms);
    harness.settle();
    EXPECT_EQ(workflow->state().phase, DemoModeSignInState::Phase::signingIn);
    harness.advance(1ms);
    // The state is read directly and not waited for, so the work the last millisecond made due has
    // to be handled first.
    harness.settle();
    ASSERT_TRUE(failed());
    EXPECT_TRUE(failedWith<TimeoutException>());
}

TEST_F(DemoModeSignInWorkflowTest, NoUserYetWaitsForTheRestoreBeforeAskingForDemoMode)
{
    harness.start();
    startWorkflow();
    // Guards the premise: had the restore already finished, the test would pass without any
    // waiting.
    ASSERT_FALSE(std::holds_alternative<UserLoggedInState>(user().state()));
    workflow->signIn(kLink, QStringLiteral("demo"), QStringLiteral("demo-pass"));
    ASSERT_TRUE(harness.runUntil([this] { return std::holds_alternative<DemoEnabled>(demoMode().state()); }));
    // Demo mode returns to the account restored at the start, the shared anonymous one.
    EXPECT_TRUE(std::get<DemoEnabled>(demoMode().state()).user.isAnonymous());
    ASSERT_TRUE(harness.runUntil([this] {
        const auto* signedIn = std::get_if<UserLoggedInState>(&user().state());
        return signedIn && signedIn->user.userName() == QLatin1String("demo");
    }));
    // Checked last, after the account has changed, so a failure reported late in the hand-over
    // would show too.
    EXPECT_FALSE(failed());
}

} // namespace
} // namespace sonorell::tests
