#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace sonorell {

// One running program per profile, for the whole run: the program that takes the guard keeps it
// until it ends; a later start on the same profile asks that program to bring its window to the
// front instead of running beside it, and changes nothing on disk.
//
// The profile is named by its settings folder (where the preferences live), which a relocation of
// the data folders never moves. The guard is a lock file there ("sonorell.lock"): a holder that
// runs keeps it however long, even stopped; the lock of a program that was killed or lost to a
// power cut is taken over at once. The holder listens on a local socket named after the folder.
class ProfileGuard : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        // This program holds the guard and may start.
        acquired,
        // Another program runs on the profile and was asked to come to the front.
        handedOver,
        // Another program holds the guard but did not answer in time (stopped, hanging).
        unreachable,
    };

    // How long a start waits for the running program's answer.
    static constexpr std::chrono::milliseconds kAnswerWait { 3000 };
    // How long a start that replaces its program (a restart) waits for that program to end.
    static constexpr std::chrono::milliseconds kRestartWait { 30000 };

    // folder: the profile's settings folder; made when missing.
    explicit ProfileGuard(QString folder, std::chrono::milliseconds answerWait = kAnswerWait);
    ~ProfileGuard() override;
    ProfileGuard(const ProfileGuard&) = delete;
    ProfileGuard& operator=(const ProfileGuard&) = delete;

    // The settings folder of the profile this process runs on (the application name must be set).
    static QString defaultFolder();

    // Takes the guard, or asks the program that holds it to come to the front. A start made by
    // AppRestart first waits up to kRestartWait for the program it replaces to end. Throws
    // StartupBlockedException when the lock file cannot be made.
    Outcome acquire();

    QString lockPath() const { return m_lock.fileName(); }
    // The local socket's name; the same for every start on the folder.
    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    // Another start on the profile asked this program (the holder) to come to the front.
    void activationRequested();
    void argumentReceived(const QString& argument);

private:
    bool tryLock();
    bool askHolderToActivate(std::chrono::milliseconds wait) const;
    void listen();

    QString m_folder;
    std::chrono::milliseconds m_answerWait;
    QLockFile m_lock;
    QString m_serverName;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace sonorell
