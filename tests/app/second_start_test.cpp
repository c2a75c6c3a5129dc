// The program started a second time on a profile that a running program holds: it changes no
// file of the profile and ends, bringing the running program to the front and handing it its file
// or link, or, where that program does not answer or cannot take them, saying so.
#include "support/ended_process_lock.h"
#include "support/profile_process.h"
#include "support/sample_profile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Every entry below the folder with its size, time of change and, for files, the hash of its bytes.
QMap<QString, QString> listing(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString state = QString::number(info.size()) + QLatin1Char(' ')
            + info.lastModified().toString(Qt::ISODateWithMs);
        if (info.isFile()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                state += QLatin1Char(' ')
                    + QString::fromLatin1(
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
            }
        }
        entries.insert(QDir(root).relativeFilePath(path), state);
    }
    return entries;
}

bool readUntil(QProcess& process, QByteArray& output, const QByteArray& text, bool fromStderr = false)
{
    for (int i = 0; i < 200 && !output.contains(text) && process.state() != QProcess::NotRunning; ++i) {
        process.waitForReadyRead(100);
        output += fromStderr ? process.readAllStandardError() : process.readAllStandardOutput();
    }
    output += fromStderr ? process.readAllStandardError() : process.readAllStandardOutput();
    return output.contains(text);
}

TEST(SecondStart, OnAProfileInUseChangesNothingAndEnds)
{
    QTemporaryDir kept;
    const QString profile = kept.filePath(QStringLiteral("profile"));
    ASSERT_TRUE(prepareSampleProfile(profile, QByteArray(32, '\x5a')));

    struct Case {
        const char* first;
        bool stopped;
    };
    for (const Case c : { Case { "running", false }, Case { "stopped", true } }) {
        SCOPED_TRACE(c.first);
        QProcess first;
        startOnProfile(first, profile, QStringLiteral(SONORELL_PROFILE_GUARD_HELPER));
        QByteArray firstSays;
        ASSERT_TRUE(readUntil(first, firstSays, "held\n")) << firstSays.data();
        if (c.stopped) {
            stopProcess(first);
        }
        const QMap<QString, QString> before = listing(profile);

        QProcess second;
        startOnProfile(second, profile, QStringLiteral(SONORELL_PROGRAM));
        // With no screen a person sees, nobody could close a window: it says why and ends.
        EXPECT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        const QByteArray printed = second.readAllStandardError();
        if (c.stopped) {
            EXPECT_EQ(second.exitCode(), 1) << printed.data();
            EXPECT_TRUE(printed.contains("Sonorell is already running on this profile")) << printed.data();
        } else {
            EXPECT_EQ(second.exitCode(), 0) << printed.data();
            EXPECT_TRUE(readUntil(first, firstSays, "raise\n")) << "the running program came to the front";
        }
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
        }

        EXPECT_EQ(listing(profile), before);
        ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
        first.closeWriteChannel();
        EXPECT_TRUE(first.waitForFinished(10000));
    }
}

// A start with a file or a link hands it to the program that runs on the profile (a relative path
// made absolute against the start's own folder) and ends with 0 where that program took it;
// otherwise it names what was not opened and ends with 1.
TEST(SecondStart, HandsItsFileOrLinkOverOrNamesWhatWasNotOpened)
{
    QTemporaryDir kept;
    const QString profile = kept.filePath(QStringLiteral("profile"));
    const QString folder = kept.filePath(QStringLiteral("downloads"));
    ASSERT_TRUE(QDir().mkpath(profile));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/presets")));
    const QString file = QStringLiteral("presets/Harbour copy.srpreset");
    QFile preset(folder + QLatin1Char('/') + file);
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.close();
    const QString absolute = QFileInfo(preset).absoluteFilePath();
    const QString link = QStringLiteral("sonorell://demo?mode=relaxed");

    struct Case {
        const char* first;
        QStringList firstArguments;
        QString argument;
        int exitCode;
        // What the second start prints; what the running program receives (empty: nothing).
        QByteArray printed;
        QByteArray received;
        bool stopped = false;
    };
    const QStringList busy { QStringLiteral("--busy") };
    const QStringList failing { QStringLiteral("--failing") };
    const Case cases[] = {
        { "running, a relative file", {}, file, 0, {}, absolute.toUtf8() },
        { "running, a link", {}, link, 0, {}, link.toUtf8() },
        { "busy starting, a relative file", busy, file, 0,
            "Sonorell is still starting on this profile and will come up there.", absolute.toUtf8() },
        { "failing, a relative file", failing, file, 1, "Not opened: " + file.toUtf8(), {} },
        { "stopped, a link", {}, link, 1, "does not answer", {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        QProcess first;
        startOnProfile(first, profile, QStringLiteral(SONORELL_PROFILE_GUARD_HELPER), c.firstArguments);
        QByteArray firstSays;
        ASSERT_TRUE(readUntil(first, firstSays, "held\n")) << firstSays.data();
        if (c.stopped) {
            stopProcess(first);
        }

        QProcess second;
        second.setWorkingDirectory(folder);
        startOnProfile(second, profile, QStringLiteral(SONORELL_PROGRAM), { c.argument });
        EXPECT_TRUE(second.waitForFinished(20000));
        const QByteArray printed = second.readAllStandardError();
        EXPECT_EQ(second.exitCode(), c.exitCode) << printed.data();
        EXPECT_TRUE(printed.contains(c.printed)) << printed.data();
        if (c.exitCode != 0) {
            EXPECT_TRUE(printed.contains("Not opened: ")) << printed.data();
        }
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
        }

        ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
        // A busy first program is freed.
        first.write("\n");
        if (!c.received.isEmpty()) {
            EXPECT_TRUE(readUntil(first, firstSays, "argument " + c.received + "\nraise\n")) << firstSays.data();
        }
        first.closeWriteChannel();
        EXPECT_TRUE(first.waitForFinished(10000));
        firstSays += first.readAllStandardOutput();
        if (c.received.isEmpty()) {
            EXPECT_FALSE(firstSays.contains("argument")) << firstSays.data();
        }
    }
}

// A lock left by a program of another account that no longer runs cannot be taken over: the start
// names it as left over, with its path, rather than say that Sonorell runs.
TEST(SecondStart, NamesALeftOverLockOfAnotherAccount)
{
    constexpr uid_t kOtherUser = 65534;
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs to start a process as another user";
    }
    QTemporaryDir kept;
    ASSERT_TRUE(QFile::setPermissions(kept.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    const QString profile = kept.filePath(QStringLiteral("profile"));
    const QString settings = profile + QStringLiteral("/.config/Sonorell");
    ASSERT_TRUE(QDir().mkpath(settings));
    for (const QString& folder : { profile, profile + QStringLiteral("/.config"), settings }) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
    }
    // This process (another account) leaves the lock of a program that has ended.
    const QString lock = settings + QStringLiteral("/sonorell.lock");
    lockOfAnEndedProcess(lock);

    QProcess second;
    second.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) {
            ::_exit(99);
        }
    });
    startOnProfile(second, profile, QStringLiteral(SONORELL_PROGRAM));
    ASSERT_TRUE(second.waitForFinished(20000));
    const QByteArray printed = second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 1) << printed.data();
    EXPECT_TRUE(printed.contains("a lock left over by a program that no longer runs")) << printed.data();
    EXPECT_TRUE(printed.contains("File: " + lock.toUtf8())) << printed.data();
    EXPECT_TRUE(QFileInfo::exists(lock));
}

} // namespace
} // namespace sonorell::tests
