// One running program per profile, between real processes: a start on a profile that another
// program holds hands over to it, says that it runs where it cannot be reached, and takes the
// profile over at once from a program that ended without letting go.
#include "common/utils/app_restart.h"
#include "core/profile_guard.h"
#include "support/ended_process_lock.h"
#include "support/temp_profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

// The program that holds the profile, started on the test's profile.
class Holder {
public:
    explicit Holder(const QStringList& arguments = {})
    {
        m_process.start(QStringLiteral(SONORELL_PROFILE_GUARD_HELPER), arguments);
    }
    ~Holder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT);
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Reads its output until the line comes, letting this process's event loop turn meanwhile
    // (a guard held here answers from it).
    bool says(const QByteArray& line)
    {
        for (int i = 0; i < 400 && !m_output.contains(line + '\n'); ++i) {
            m_process.waitForReadyRead(25);
            m_output += m_process.readAllStandardOutput();
            QCoreApplication::processEvents();
        }
        return m_output.contains(line + '\n');
    }
    void signal(int number) { ::kill(static_cast<pid_t>(m_process.processId()), number); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QByteArray& output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

class ProfileGuardTest : public ::testing::Test {
protected:
    QString folder() const { return m_profile.path() + QStringLiteral("/.config/Sonorell"); }

    TempProfile m_profile;
};

TEST_F(ProfileGuardTest, AStartOnAProfileInUseHandsOverOrSaysItRuns)
{
    struct Case {
        const char* holder;
        // Brings the holder into the state; false when it could not.
        std::function<bool(Holder&)> prepare;
        ProfileGuard::Outcome outcome;
        // Whether the holder came to the front.
        bool raised;
    };
    const Case cases[] = {
        { "running", [](Holder&) { return true; }, ProfileGuard::Outcome::handedOver, true },
        // Stopped (or hanging): the guard stays its own however long, and nobody answers.
        { "stopped",
            [](Holder& h) {
                h.signal(SIGSTOP);
                return true;
            },
            ProfileGuard::Outcome::unreachable, false },
        // A kill or a power cut leaves the lock file behind; the start takes it over at once.
        { "killed",
            [](Holder& h) {
                h.kill();
                return true;
            },
            ProfileGuard::Outcome::acquired, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        Holder holder;
        ASSERT_TRUE(holder.says("held")) << holder.output().data();
        ASSERT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/sonorell.lock")))
            << "the guard lies in the profile's settings folder";
        ASSERT_TRUE(c.prepare(holder));

        ProfileGuard guard(folder(), 1s);
        EXPECT_EQ(guard.acquire(), c.outcome);

        if (c.raised) {
            EXPECT_TRUE(holder.says("raise")) << holder.output().data();
        }
    }
}

TEST_F(ProfileGuardTest, TheProgramThatTookAProfileOverAnswersTheNextStart)
{
    // What a power cut leaves: a lock file that names a process no longer running.
    QDir().mkpath(folder());
    lockOfAnEndedProcess(folder() + QStringLiteral("/sonorell.lock"));
    ProfileGuard guard(folder());
    ASSERT_EQ(guard.acquire(), ProfileGuard::Outcome::acquired);
    int requests = 0;
    QObject::connect(&guard, &ProfileGuard::activationRequested, [&requests] { ++requests; });

    Holder next;
    EXPECT_TRUE(next.says("handed over")) << next.output().data();
    EXPECT_EQ(requests, 1);
}

// A restart starts the new copy while the old one still ends: the copy waits for it rather than
// bring it to the front and end.
TEST_F(ProfileGuardTest, ARestartWaitsForTheProgramItReplaces)
{
    Holder old({ QStringLiteral("500") });
    ASSERT_TRUE(old.says("held")) << old.output().data();
    qputenv(AppRestart::kRestartVariable, "1");

    ProfileGuard guard(folder(), 1s);
    EXPECT_EQ(guard.acquire(), ProfileGuard::Outcome::acquired);
    EXPECT_FALSE(qEnvironmentVariableIsSet(AppRestart::kRestartVariable))
        << "not handed on to its own restarts";
    EXPECT_FALSE(old.output().contains("raise")) << old.output().data();
}

} // namespace
} // namespace sonorell::tests
