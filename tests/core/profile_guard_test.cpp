// One running program per profile, between real processes: a start on a profile that another
// program holds hands over to it (with its argument), says that it runs where it cannot be
// reached, and takes the profile over at once from a program that ended without letting go. A
// restart's new copy waits for the program it replaces.
#include "common/utils/app_restart.h"
#include "core/profile_guard.h"
#include "core/replaced_program.h"
#include "support/ended_process_lock.h"
#include "support/profile_process.h"
#include "support/temp_profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <unistd.h>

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
    // On the profile below the folder, its temporary files in `temp`.
    Holder(const QString& profile, const QString& temp, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = profileEnvironment(profile);
        environment.insert(QStringLiteral("TMPDIR"), temp);
        m_process.setProcessEnvironment(environment);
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
    void stop() { stopProcess(m_process); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    const QByteArray& output() const { return m_output; }
    qint64 pid() const { return m_process.processId(); }
    // Whether it ended on its own with the code.
    bool finishes(int code)
    {
        const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(10000);
        m_output += m_process.readAllStandardOutput();
        return finished && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == code;
    }
    // Ends a busy holder's wait.
    void release() { m_process.write("\n"); }
    bool complains(const QByteArray& text)
    {
        for (int i = 0; i < 400 && !m_errors.contains(text); ++i) {
            m_process.waitForReadyRead(25);
            m_errors += m_process.readAllStandardError();
        }
        return m_errors.contains(text);
    }
    QByteArray errors() { return m_errors += m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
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
                h.stop();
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
    guard.setState(ProfileGuard::State::running);
    int requests = 0;
    QObject::connect(&guard, &ProfileGuard::activationRequested, [&requests] { ++requests; });

    Holder next;
    EXPECT_TRUE(next.says("handed over")) << next.output().data();
    // The request reaches this thread from the guard's own, a moment after the answer.
    QEventLoop loop;
    QObject::connect(&guard, &ProfileGuard::activationRequested, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (requests == 0) {
        loop.exec();
    }
    EXPECT_EQ(requests, 1);
}

// The holder answers from its own thread whatever its window thread does: still starting (its
// window thread blocked by a relocation), it takes the request and the argument, which reach the
// window thread once it is free; showing a failure window, it comes to the front but takes no
// argument.
TEST_F(ProfileGuardTest, TheHolderAnswersWhateverItsWindowThreadDoes)
{
    const QString link = QStringLiteral("sonorell://demo?code=a b&c=%20\u00e4");
    struct Case {
        const char* holder;
        QStringList arguments;
        std::optional<QString> argument;
        ProfileGuard::Outcome outcome;
        bool takesArgument;
    };
    const QStringList busy { QStringLiteral("--busy") };
    const QStringList failing { QStringLiteral("--failing") };
    const Case cases[] = {
        { "running, a link", {}, link, ProfileGuard::Outcome::handedOver, true },
        { "running, too long an argument", {}, QString(ProfileGuard::kMaxArgumentBytes + 1, QLatin1Char('a')),
            ProfileGuard::Outcome::refused, false },
        { "busy starting, a link", busy, link, ProfileGuard::Outcome::startingThere, true },
        { "busy starting, no argument", busy, std::nullopt, ProfileGuard::Outcome::startingThere, false },
        { "failing, a link", failing, link, ProfileGuard::Outcome::refused, false },
        { "failing, no argument", failing, std::nullopt, ProfileGuard::Outcome::handedOver, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        Holder holder(c.arguments);
        ASSERT_TRUE(holder.says("held")) << holder.output().data();

        ProfileGuard guard(folder(), 1s);
        EXPECT_EQ(guard.acquire(c.argument), c.outcome);
        holder.release();

        const bool raised = c.outcome != ProfileGuard::Outcome::refused || !c.arguments.isEmpty();
        if (raised) {
            EXPECT_TRUE(holder.says("raise")) << holder.output().data();
        }
        EXPECT_EQ(holder.output().contains("argument " + link.toUtf8() + "\nraise\n"), c.takesArgument)
            << holder.output().data();
        if (!c.takesArgument) {
            EXPECT_FALSE(holder.output().contains("argument")) << holder.output().data();
        }
    }
}

// Both starts name the same socket whatever the settings folder's path as written and their
// temporary folder, a folder too long for a socket path included.
TEST_F(ProfileGuardTest, BothStartsAgreeWhateverThePathAndTheTemporaryFolder)
{
    QTemporaryDir root;
    const QString profile = root.filePath(QStringLiteral("profile"));
    const QString link = root.filePath(QStringLiteral("link"));
    const QString temp = root.filePath(QStringLiteral("temp"));
    const QString otherTemp = root.filePath(QStringLiteral("other-temp"));
    const QString longTemp = root.filePath(QString(200, QLatin1Char('t')));
    for (const QString& folder : { profile, temp, otherTemp, longTemp }) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    ASSERT_TRUE(QFile::link(profile, link));
    struct Case {
        const char* second;
        QString holderTemp;
        QString home;
        QString temp;
    };
    const Case cases[] = {
        { "home through a symbolic link", temp, link, temp },
        { "another temporary folder", temp, profile, otherTemp },
        { "a temporary folder too long for a socket path", longTemp, link, longTemp },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        Holder holder(profile, c.holderTemp);
        ASSERT_TRUE(holder.says("held")) << holder.output().data();
        Holder second(c.home, c.temp);
        EXPECT_TRUE(second.says("handed over")) << second.output().data() << second.errors().data();
        EXPECT_TRUE(holder.says("raise")) << holder.output().data();
    }
}

// A socket that cannot be made (another program took its name) leaves a line on standard error
// and in the log once it starts; the holder keeps the profile all the same.
TEST_F(ProfileGuardTest, ASocketThatCannotBeMadeIsToldAndTheHolderGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QLocalServer squatter;
    squatter.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    ASSERT_TRUE(squatter.listen(ProfileGuard(folder()).serverName()));

    Holder holder;
    ASSERT_TRUE(holder.says("held")) << holder.output().data();
    EXPECT_TRUE(holder.complains("The profile's local socket cannot be made")) << holder.errors().data();
    ProfileGuard guard(folder(), 200ms);
    EXPECT_EQ(guard.acquire(), ProfileGuard::Outcome::unreachable);
}

// A restart's new copy starts while the program it replaces still ends: it waits for exactly that
// process, by its id, and never asks it to come to the front. Once it has ended, the ordinary rules
// apply; where it does not end, the start says so and ends.
class RestartTest : public ProfileGuardTest {
protected:
    // The helper started as AppRestart starts the program's new copy, replacing the process.
    static std::unique_ptr<Holder> restartedCopy(qint64 replaced, std::chrono::milliseconds wait)
    {
        qputenv(AppRestart::kRestartVariable, QByteArray::number(replaced));
        auto copy = std::make_unique<Holder>(
            QStringList { QStringLiteral("--replaced-wait=") + QString::number(wait.count()) });
        qunsetenv(AppRestart::kRestartVariable);
        return copy;
    }
};

TEST_F(RestartTest, TheNewCopyTakesTheProfileOnceTheProgramItReplacesHasEnded)
{
    Holder old({ QStringLiteral("500") });
    ASSERT_TRUE(old.says("held")) << old.output().data();

    const std::unique_ptr<Holder> copy = restartedCopy(old.pid(), 20s);

    EXPECT_TRUE(copy->says("held")) << copy->output().data();
    EXPECT_FALSE(old.output().contains("raise")) << old.output().data();
}

TEST_F(RestartTest, WhereTheProgramItReplacesDoesNotEndTheStartSaysSoAndEnds)
{
    // The copy waits for the process, not for the profile: also for one that holds nothing (here
    // this test's own process).
    for (const bool holds : { false, true }) {
        SCOPED_TRACE(holds ? "holding the profile" : "holding nothing");
        std::optional<Holder> old;
        qint64 replaced = QCoreApplication::applicationPid();
        if (holds) {
            old.emplace();
            ASSERT_TRUE(old->says("held")) << old->output().data();
            replaced = old->pid();
        }

        const std::unique_ptr<Holder> copy = restartedCopy(replaced, 300ms);

        ASSERT_TRUE(copy->says("not ended")) << copy->output().data();
        EXPECT_TRUE(copy->finishes(1));
        const QString text = QString::fromUtf8(copy->output());
        EXPECT_TRUE(text.contains(QStringLiteral("the program it replaces has not ended")))
            << text.toStdString();
        EXPECT_TRUE(
            text.contains(QStringLiteral("Process: ") + QString::number(replaced) + QLatin1Char('\n')))
            << text.toStdString();
        if (old) {
            EXPECT_FALSE(old->output().contains("raise")) << "not handed over to the program that ends";
        }
    }
}

TEST_F(RestartTest, AProgramThatTookTheProfileMeanwhileComesToTheFront)
{
    // The replaced program holds nothing; a third program took the profile while it ended.
    QProcess replaced;
    replaced.start(QStringLiteral("cat"), QStringList {});
    ASSERT_TRUE(replaced.waitForStarted());
    Holder third;
    ASSERT_TRUE(third.says("held")) << third.output().data();

    const std::unique_ptr<Holder> copy = restartedCopy(replaced.processId(), 20s);
    replaced.closeWriteChannel();
    ASSERT_TRUE(replaced.waitForFinished());

    EXPECT_TRUE(copy->says("handed over")) << copy->output().data();
    EXPECT_TRUE(third.says("raise")) << third.output().data();
}

TEST(ReplacedProgram, TakesTheIdOnceAndOnlyAProcessId)
{
    struct Case {
        const char* value;
        std::optional<qint64> pid;
    };
    const Case cases[] = { { "4242", 4242 }, { "", std::nullopt }, { "x", std::nullopt },
        { "0", std::nullopt }, { "-1", std::nullopt } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        qputenv(AppRestart::kRestartVariable, c.value);
        EXPECT_EQ(ReplacedProgram::take(), c.pid);
        EXPECT_FALSE(qEnvironmentVariableIsSet(AppRestart::kRestartVariable))
            << "not handed on to what this program starts";
        EXPECT_EQ(ReplacedProgram::take(), std::nullopt);
    }
}

// The replaced program started this one; a process started later only got its id again.
TEST(ReplacedProgram, WaitsOnlyForAProcessStartedBeforeThisOne)
{
    QProcess later;
    later.start(QStringLiteral("cat"), QStringList {});
    ASSERT_TRUE(later.waitForStarted());
    EXPECT_TRUE(ReplacedProgram::waitForEnd(later.processId(), 60s));
    EXPECT_EQ(later.state(), QProcess::Running);
    later.closeWriteChannel();
    later.waitForFinished();

    EXPECT_FALSE(ReplacedProgram::waitForEnd(::getppid(), 100ms)) << "the parent still runs";
}

} // namespace
} // namespace sonorell::tests
