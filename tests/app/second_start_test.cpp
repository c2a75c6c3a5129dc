// The program started a second time on a profile that a running program holds: it changes no
// file of the profile and ends, bringing the running program to the front, or, where that program
// does not answer, saying that it runs.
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
            ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);
        }
        const QMap<QString, QString> before = listing(profile);

        QProcess second;
        startOnProfile(second, profile, QStringLiteral(SONORELL_PROGRAM));
        if (c.stopped) {
            // It shows its window and waits for the user; the window is not the point here.
            QByteArray printed;
            EXPECT_TRUE(readUntil(second, printed, "Sonorell is already running on this profile", true))
                << printed.data();
            second.kill();
            second.waitForFinished();
        } else {
            EXPECT_TRUE(second.waitForFinished(20000));
            EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().data();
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

} // namespace
} // namespace sonorell::tests
