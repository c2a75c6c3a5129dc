#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sonorell::dbfiles {

// The files SQLite keeps beside a database, by suffix: its log, the log's index, a rollback journal.
const QStringList& companionSuffixes();

// Called before each step of a move aside with the step's name ("link -wal", "link", "remove",
// "remove -shm", "rename -wal", "rename", ...). False makes the step fail as a refusing file system
// would; a throw ends the move where it stands, as a kill would. Tests only: unset otherwise.
using MoveStepHook = std::function<bool(const QString& step)>;
void setMoveStepHookForTesting(MoveStepHook hook);

// Moves the database file at path and the companions kept (by suffix: the data beside it, its log)
// to target with the same suffixes, and removes the companions dropped (the log's index, which is
// rebuilt from the log). A kill at any moment leaves either the files as found or the whole kept
// set. Throws DbException when the move fails; the files are then as found, or the kept set is
// whole beside them.
void moveAside(
    const QString& path, const QString& target, const QStringList& kept, const QStringList& dropped);

// Removes the names that a move cut short left beside the stored file and that are still the
// stored files themselves (hard links), so that later writes to the file change no kept set.
void dropLinksOfInterruptedMove(const QString& path);

} // namespace sonorell::dbfiles
