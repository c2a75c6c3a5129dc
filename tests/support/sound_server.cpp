/*
 * Runs a pulseaudio child process in a temp folder and steers this process's audio clients to it
 * through PULSE_SERVER. The constructor saves the variable, `start()` changes it only after the
 * server's socket has appeared, and the destructor stops the child before putting the saved value
 * back. Clients therefore have to connect after `start()` has returned true.
 */
#include "support/sound_server.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace sonorell::tests {

SoundServer::SoundServer()
    : m_previousServer(qgetenv("PULSE_SERVER"))
{
}

SoundServer::~SoundServer()
{
    // Null when `start()` was not called or returned before creating the process. Waiting here
    // lets the child exit before `m_runtime` removes the folder it works in.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // `qgetenv` gives an empty array for an unset variable and for an empty one, so both end up
    // unset.
    if (m_previousServer.isEmpty()) {
        qunsetenv("PULSE_SERVER");
    } else {
        qputenv("PULSE_SERVER", m_previousServer);
    }
}

bool SoundServer::start()
{
    const QString binary = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (binary.isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed (scripts/setup installs it)");
        return false;
    }
    if (!m_runtime.isValid()) {
        m_error = QStringLiteral("no temp folder");
        return false;
    }
    const QString socket = m_runtime.filePath(QStringLiteral("native"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child's environment changes here; pointing its home, state and runtime paths at the
    // temp folder keeps it apart from the user's own server.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_runtime.path());
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_runtime.path());
    environment.insert(QStringLiteral("HOME"), m_runtime.path());
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Without daemonizing, the server stays the process that `m_process` controls; `-n` skips the
    // default script, so the modules come from this list, and the idle time of -1 keeps it running
    // without clients.
    m_process->start(binary,
        { QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
            QStringLiteral("--disable-shm"), QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--load=module-null-sink sink_name=test_null"),
            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket });
    if (!m_process->waitForStarted(5000)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_process->errorString();
        return false;
    }
    // Start-up of the server, not a timing goal: it is ready once its socket exists.
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(socket)) {
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("pulseaudio did not come up: ")
                + QString::fromLocal8Bit(m_process->readAll());
            return false;
        }
        QThread::msleep(20);
    }
    // Set last, so a failed start leaves the variable untouched; a folder `/tmp/abc` gives
    // `unix:/tmp/abc/native`.
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket).toUtf8());
    return true;
}

} // namespace sonorell::tests
