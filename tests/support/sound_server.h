#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace sonorell::tests {

// A PulseAudio server of the test's own with a null sink, its runtime folder a private temp
// folder, so that audio players really play and stop without a sound card. The process's
// PULSE_SERVER points at it while this object lives.
class SoundServer {
public:
    SoundServer();
    ~SoundServer();

    // False when the server binary is missing or did not come up; `error()` says why.
    bool start();
    const QString& error() const { return m_error; }

private:
    QTemporaryDir m_runtime;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    QByteArray m_previousServer;
};

} // namespace sonorell::tests
