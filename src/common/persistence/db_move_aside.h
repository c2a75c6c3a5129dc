#pragma once

#include "common/persistence/db_exceptions.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace sonorell::dbfiles {

// The files SQLite keeps beside a database, by suffix: its log, the log's index, a rollback journal.
const QStringList& companionSuffixes();

// Called before each step of a move aside with the step's name ("link -wal", "link", "remove",
// "remove -shm", "copy -wal", "rename", ...), and before the copy made ahead of a migration is
// synced ("sync backup"). False makes the step fail as a refusing file system would; a throw ends
// the move where it stands, as a kill would. Tests only: unset otherwise.
using MoveStepHook = std::function<bool(const QString& step)>;
void setMoveStepHookForTesting(MoveStepHook hook);
// Whether the hook lets the step go on; true when none is set.
bool stepAllowed(const QString& step);

// Why the database file at path, or the files beside it (its companions), cannot be written, and
// which one refuses: a folder stands where one of them should be, the folder refuses a new file,
// the disk has no room for one, or one of them refuses writing; io when none of these shows (the
// system failed otherwise). Opens none of them: closing any descriptor of a file drops every lock
// this process holds on it, those of its open connections included. Tries the folder: makes and
// removes a small file of another name in it.
DbAccessException::Refusal whyNotWritable(const QString& path);

// The lock beside a database file ("<file>.lock") that an open holds while it looks at the files,
// drops what a move cut short left, creates the file or moves it aside: no two of these run at
// once on the same files, in one program or two. A lock whose program has ended (a kill, a power
// cut) is taken over at once; one that names no program (cut short while it was written) once it
// is older than QLockFile's stale time. A running holder keeps it however long.
class FilesLock {
public:
    // How long an open waits for another program's open or move of the same files to end.
    static constexpr std::chrono::seconds kWait { 10 };

    // Takes the lock of the database file at path. Throws DbAccessException when another program
    // still holds it after the wait (in use) or when the lock file cannot be made (why not), and
    // DbException when this program holds it already (its open cannot end meanwhile).
    explicit FilesLock(const QString& path, std::chrono::milliseconds wait = kWait);
    ~FilesLock();
    FilesLock(const FilesLock&) = delete;
    FilesLock& operator=(const FilesLock&) = delete;

    // Whether this program holds the lock of the database file at path.
    static bool isHeldHere(const QString& path);

private:
    static QString lockName(const QString& path);

    QString m_name;
    QLockFile m_lock;
};

// Whether another connection, of this program or another, has the database file at path open (a
// connection to a file in the log's mode holds a lock on it as long as it is open). Needs no key:
// it also tells for a file that cannot be read. Only SQLite's busy answer means another
// connection; a file whose lock cannot be taken for another reason (it cannot be written) throws
// DbAccessException saying why.
bool isOpenElsewhere(const QString& path);

// Moves the database file at path and the companions kept (by suffix: the data beside it, its log)
// to target with the same suffixes, and removes the companions dropped (the log's index, which is
// rebuilt from the log). The caller holds the FilesLock and has made sure that nothing else has
// the file open. A kill at any moment leaves either the files as found (the stored file with its
// log) or the whole kept set; a copy is on the disk before a later step relies on it. Throws
// DbException when the move fails; the files are then as found, or the kept set is whole beside
// them.
void moveAside(
    const QString& path, const QString& target, const QStringList& kept, const QStringList& dropped);

// Removes what a move cut short left beside the stored file and that the stored files still hold:
// kept names that are the stored files themselves (hard links), so that later writes to the file
// change no kept set, and copies of a companion made for a kept set whose file never moved. The
// caller holds the FilesLock, so that no move in progress is taken for one cut short.
void dropLeftoversOfInterruptedMove(const QString& path);

} // namespace sonorell::dbfiles
