#include "common/persistence/db_move_aside.h"

#include "common/persistence/db_exceptions.h"
#include "platform/file_access.h"
#include "platform/file_sync.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include <sqlcipher/sqlite3.h>

namespace sonorell::dbfiles {

namespace {

constexpr unsigned long kPollMs = 20;

MoveStepHook& stepHook()
{
    static MoveStepHook hook;
    return hook;
}

// The lock files this program holds, by absolute name.
struct HeldLocks {
    std::mutex mutex;
    std::set<QString> names;
};

HeldLocks& heldLocks()
{
    static HeldLocks held;
    return held;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

bool step(const QString& verb, const QString& suffix, const std::function<bool()>& action)
{
    return stepAllowed(suffix.isEmpty() ? verb : verb + QLatin1Char(' ') + suffix) && action();
}

bool hardLink(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::create_hard_link(fsPath(from), fsPath(to), error);
    return !error;
}

// A new file with the bytes of another, on the disk when this returns true; nothing is left of it
// when it returns false.
bool copyToDisk(const QString& from, const QString& to)
{
    QFile source(from);
    QFile copy(to);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    bool copied = true;
    for (QByteArray block = source.read(1 << 20); copied && !block.isEmpty(); block = source.read(1 << 20)) {
        copied = copy.write(block) == block.size();
    }
    copied = copied && source.error() == QFileDevice::NoError && syncFileToDisk(copy);
    if (!copied) {
        copy.remove();
    }
    return copied;
}

// Whether the stored file holds every byte of the kept one at the same place: the kept one is a
// copy of it, or of its beginning (a copy cut short).
bool isCopyOf(const QString& kept, const QString& stored)
{
    QFile copy(kept);
    QFile original(stored);
    if (!copy.open(QIODevice::ReadOnly) || !original.open(QIODevice::ReadOnly)
        || copy.size() > original.size()) {
        return false;
    }
    for (QByteArray block = copy.read(1 << 20); !block.isEmpty(); block = copy.read(1 << 20)) {
        if (original.read(block.size()) != block) {
            return false;
        }
    }
    return copy.error() == QFileDevice::NoError;
}

// A step the file system refused: the folder or the disk, not the file's content.
[[noreturn]] void failed(const QString& what, const QString& path)
{
    throw DbAccessException(whyNotWritable(path), what + path);
}

// The companions first, the main file last.
QStringList companionsThenMain(const QStringList& kept)
{
    return kept + QStringList { QString() };
}

// Where the file system has no hard links. The companions are copied (and on the disk) before the
// file is renamed, and the originals removed only after it: until the rename the stored file has
// its log beside it, from then on the kept set is whole. A copy that a move cut short left beside
// a file that never moved is dropped by the next open.
void moveByCopiesAndRename(const QString& path, const QString& target, const QStringList& kept)
{
    QStringList copied;
    const auto undo = [&] {
        for (const QString& suffix : copied) {
            QFile::remove(target + suffix);
        }
    };
    for (const QString& suffix : kept) {
        if (!step(
                QStringLiteral("copy"), suffix, [&] { return copyToDisk(path + suffix, target + suffix); })) {
            undo();
            failed(QStringLiteral("Cannot copy the database file's companion aside: "), path + suffix);
        }
        copied.append(suffix);
    }
    if (!step(QStringLiteral("rename"), QString(), [&] { return QFile::rename(path, target); })) {
        undo();
        failed(QStringLiteral("Cannot move the database file aside: "), path);
    }
    for (const QString& suffix : kept) {
        if (!step(QStringLiteral("remove"), suffix, [&] { return QFile::remove(path + suffix); })) {
            failed(QStringLiteral("Cannot remove the database file after keeping it aside: "), path + suffix);
        }
    }
}

} // namespace

DbAccessException::Refusal whyNotWritable(const QString& path)
{
    using Reason = DbAccessException::Reason;
    const QString folder = QFileInfo(path).absolutePath();
    QStringList files { path };
    for (const QString& suffix : companionSuffixes()) {
        files << path + suffix;
    }
    for (const QString& file : files) {
        if (QFileInfo(file).isDir()) {
            return { Reason::folderInTheWay, file };
        }
    }
    const auto reasonOf = [](int error, Reason refused) {
        if (error == ENOSPC
#ifdef EDQUOT
            || error == EDQUOT
#endif
        ) {
            return Reason::diskFull;
        }
        return error == EACCES || error == EPERM || error == EROFS ? refused : Reason::io;
    };
    // Asked of the system rather than read from the permission bits, which an administrator's
    // process does not follow.
    const QByteArray probePath = QFile::encodeName(
        QDir(folder).filePath(QStringLiteral(".write-check-%1").arg(QCoreApplication::applicationPid())));
    errno = 0;
    std::FILE* probe = std::fopen(probePath.constData(), "wbx");
    if (probe == nullptr) {
        return { reasonOf(errno, Reason::folderReadOnly), folder };
    }
    const std::vector<char> block(4096, '\0');
    errno = 0;
    const bool written
        = std::fwrite(block.data(), 1, block.size(), probe) == block.size() && std::fflush(probe) == 0;
    const int writeError = errno;
    std::fclose(probe);
    std::remove(probePath.constData());
    if (!written) {
        return { reasonOf(writeError, Reason::folderReadOnly), folder };
    }
    for (const QString& file : files) {
        if (reasonOf(writeAccessError(file), Reason::readOnly) == Reason::readOnly) {
            return { Reason::readOnly, file };
        }
    }
    return { Reason::io, QString() };
}

const QStringList& companionSuffixes()
{
    static const QStringList suffixes
        = { QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") };
    return suffixes;
}

void setMoveStepHookForTesting(MoveStepHook hook)
{
    stepHook() = std::move(hook);
}

bool stepAllowed(const QString& step)
{
    const MoveStepHook& hook = stepHook();
    return !hook || hook(step);
}

QString FilesLock::lockName(const QString& path)
{
    return QFileInfo(path + QStringLiteral(".lock")).absoluteFilePath();
}

bool FilesLock::isHeldHere(const QString& path)
{
    HeldLocks& held = heldLocks();
    const std::lock_guard guard(held.mutex);
    return held.names.count(lockName(path)) != 0;
}

FilesLock::FilesLock(const QString& path, std::chrono::milliseconds wait)
    : m_name(lockName(path))
    , m_lock(m_name)
{
    HeldLocks& held = heldLocks();
    {
        const std::lock_guard guard(held.mutex);
        if (held.names.count(m_name) != 0) {
            throw DbException(
                QStringLiteral("The database file is being opened or moved by this program already: ")
                + path);
        }
    }
    // Polled often: another program's open or move usually ends within milliseconds.
    const QDeadlineTimer deadline(wait);
    while (!m_lock.tryLock(0)) {
        if (m_lock.error() != QLockFile::LockFailedError) {
            // The lock file is beside the database file: a folder at its name, or one that
            // cannot be written, is named as well.
            throw DbAccessException(
                whyNotWritable(m_name), QStringLiteral("Cannot lock the database file: ") + m_name);
        }
        if (deadline.hasExpired()) {
            throw DbAccessException(DbAccessException::Reason::inUse,
                QStringLiteral("The database file is being opened or moved by another program and is left "
                               "as it is: ")
                    + path);
        }
        QThread::msleep(kPollMs);
    }
    const std::lock_guard guard(held.mutex);
    held.names.insert(m_name);
}

FilesLock::~FilesLock()
{
    HeldLocks& held = heldLocks();
    {
        const std::lock_guard guard(held.mutex);
        held.names.erase(m_name);
    }
    m_lock.unlock();
}

bool isOpenElsewhere(const QString& path)
{
    // The probe takes the file's locks as a writer that has it alone would, and gives them back at
    // once; it reads nothing.
    const QByteArray name = QFile::encodeName(path);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_file* file = nullptr;
        rc = sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (rc == SQLITE_OK && (file == nullptr || file->pMethods == nullptr)) {
            rc = SQLITE_IOERR;
        }
        if (rc == SQLITE_OK) {
            rc = file->pMethods->xLock(file, SQLITE_LOCK_SHARED);
            if (rc == SQLITE_OK) {
                rc = file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE);
            }
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        }
    }
    sqlite3_close(handle);
    if ((rc & 0xff) == SQLITE_BUSY) {
        return true;
    }
    if (rc != SQLITE_OK) {
        // A file opened for reading only (it cannot be written) refuses the writer's lock with an
        // error of its own; that is no other connection.
        throw DbAccessException(whyNotWritable(path),
            QStringLiteral("Cannot lock the database file to see whether another program has it open (")
                + QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral("): ") + path);
    }
    return false;
}

void moveAside(
    const QString& path, const QString& target, const QStringList& kept, const QStringList& dropped)
{
    // The kept names are made as hard links while the originals stay: until the main file's link
    // the kept set is plainly incomplete and the files are as found. Then the originals go, the
    // main file first; a log left beside no file is deleted by the next open, which loses nothing
    // once the kept set is whole.
    QStringList linked;
    for (const QString& suffix : companionsThenMain(kept)) {
        if (!step(QStringLiteral("link"), suffix, [&] { return hardLink(path + suffix, target + suffix); })) {
            break;
        }
        linked.append(suffix);
    }
    if (linked.size() == kept.size() + 1) {
        for (const QString& suffix : QStringList { QString() } + kept) {
            if (!step(QStringLiteral("remove"), suffix, [&] { return QFile::remove(path + suffix); })) {
                failed(QStringLiteral("Cannot remove the database file after keeping it aside: "),
                    path + suffix);
            }
        }
    } else {
        for (const QString& suffix : linked) {
            QFile::remove(target + suffix);
        }
        moveByCopiesAndRename(path, target, kept);
    }
    for (const QString& suffix : dropped) {
        if (QFileInfo::exists(path + suffix)
            && !step(QStringLiteral("remove"), suffix, [&] { return QFile::remove(path + suffix); })) {
            failed(QStringLiteral("Cannot remove the database file after keeping it aside: "), path + suffix);
        }
    }
}

void dropLeftoversOfInterruptedMove(const QString& path)
{
    const QFileInfo file(path);
    const QDir folder = file.dir();
    const QStringList names = folder.entryList(
        { file.fileName() + QStringLiteral(".moved-*") }, QDir::Files | QDir::Hidden | QDir::System);
    // Each kept set by its main file's name, with the suffixes found of it.
    std::map<QString, QStringList> sets;
    for (const QString& name : names) {
        const auto companion = std::find_if(companionSuffixes().begin(), companionSuffixes().end(),
            [&](const QString& suffix) { return name.endsWith(suffix); });
        const QString suffix = companion == companionSuffixes().end() ? QString() : *companion;
        sets[name.left(name.size() - suffix.size())].append(suffix);
    }
    const auto isLink = [&](const QString& kept, const QString& suffix) {
        std::error_code error;
        return std::filesystem::equivalent(
                   fsPath(folder.filePath(kept + suffix)), fsPath(path + suffix), error)
            && !error;
    };
    for (auto& [kept, suffixes] : sets) {
        // A set whose main file is the stored file itself was cut short before the stored file
        // went: its links go, the main file's first. A whole set is never touched otherwise.
        const bool whole = suffixes.contains(QString());
        if (whole && !isLink(kept, QString())) {
            continue;
        }
        std::sort(suffixes.begin(), suffixes.end());
        for (const QString& suffix : suffixes) {
            // Companions without their file: the file never moved, and one that the stored
            // companion holds whole (a link of it, or a copy of it or of its beginning) is no
            // one's only copy.
            if (isLink(kept, suffix) || (!whole && isCopyOf(folder.filePath(kept + suffix), path + suffix))) {
                QFile::remove(folder.filePath(kept + suffix));
            }
        }
    }
}

} // namespace sonorell::dbfiles
