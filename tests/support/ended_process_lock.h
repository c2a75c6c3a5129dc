#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace sonorell::tests {

// A lock file as QLockFile leaves it when its program is killed: it names a process that has
// ended.
inline void lockOfAnEndedProcess(const QString& path)
{
    QProcess shell;
    shell.start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("echo $$") });
    ASSERT_TRUE(shell.waitForFinished());
    const QByteArray pid = shell.readAllStandardOutput().trimmed();
    ASSERT_FALSE(pid.isEmpty());
    QFile lock(path);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(pid + "\nsonorell\n" + QSysInfo::machineHostName().toUtf8() + "\n");
}

} // namespace sonorell::tests
