#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace sonorell {

// One running program per profile, for the whole run: the program that takes the guard keeps it
// until it ends; a later start on the same profile asks that program to bring its window to the
// front instead of running beside it, and changes nothing on disk.
//
// The profile is named by its settings folder (where the preferences live), which a relocation of
// the data folders never moves. The guard is a lock file there ("sonorell.lock"): a holder that
// runs keeps it however long, even stopped; the lock of a program that was killed or lost to a
// power cut is taken over at once. The holder listens on a local socket named after the folder
// (its canonical path, so that every way of writing it names the same socket), from a thread of
// its own: it answers while its window thread is busy or blocked. Only the same user may talk to
// it. A later start hands its start argument (a file or a link) over with its request.
class ProfileGuard : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        // This program holds the guard and may start.
        acquired,
        // Another program runs on the profile and was asked to come to the front.
        handedOver,
        // Another program runs on the profile, is still starting and took the request (and the
        // argument): it comes up there.
        startingThere,
        // Another program runs on the profile but could not take the argument (its start failed
        // and it shows why, or the argument is unfit to send).
        refused,
        // Another program holds the guard but did not answer in time (stopped, hanging).
        unreachable,
        // The lock names a program that no longer runs, yet this user cannot take it over (the
        // file is another account's).
        leftOver,
    };

    // What the holder answers a later start; set from the window thread.
    enum class State {
        // Until the application object shows: the request and the argument are taken and wait.
        starting,
        running,
        // A failure window shows: an activation brings it to the front, an argument is refused.
        failing,
    };

    // How long a start waits for the running program's answer.
    static constexpr std::chrono::milliseconds kAnswerWait { 3000 };
    // The longest start argument sent (in UTF-8 bytes): a path or a link; the holder refuses longer.
    static constexpr qsizetype kMaxArgumentBytes = 16384;

    // folder: the profile's settings folder; made when missing.
    explicit ProfileGuard(QString folder, std::chrono::milliseconds answerWait = kAnswerWait);
    ~ProfileGuard() override;
    ProfileGuard(const ProfileGuard&) = delete;
    ProfileGuard& operator=(const ProfileGuard&) = delete;

    // The settings folder of the profile this process runs on (the application name must be set).
    static QString defaultFolder();

    // Takes the guard, or asks the program that holds it to come to the front and to take the
    // start's argument (a relative file path is sent absolute). Throws StartupBlockedException
    // when the lock file cannot be made.
    Outcome acquire(const std::optional<QString>& argument = std::nullopt);

    // The holder's state; starting until set.
    void setState(State state) { m_state.store(state); }
    State state() const { return m_state.load(); }

    QString lockPath() const { return m_lock.fileName(); }
    // The local socket's name; the same for every start on the folder.
    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    // Another start on the profile asked this program (the holder) to come to the front.
    void activationRequested();
    // Another start on the profile handed this program (the holder) its start argument; emitted on
    // the holder's main thread, before activationRequested.
    void argumentReceived(const QString& argument);

private:
    class Listener;

    bool tryLock();
    std::optional<Outcome> askHolder(const std::optional<QString>& argument, std::chrono::milliseconds wait) const;
    bool isLeftOver();
    void listen();

    QString m_folder;
    std::chrono::milliseconds m_answerWait;
    QLockFile m_lock;
    QString m_serverName;
    std::atomic<State> m_state { State::starting };
    std::unique_ptr<Listener> m_listener;
};

} // namespace sonorell
