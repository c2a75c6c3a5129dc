#include "common/persistence/db_move_aside.h"

#include "common/persistence/db_exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace sonorell::dbfiles {

namespace {

MoveStepHook& stepHook()
{
    static MoveStepHook hook;
    return hook;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

bool step(const QString& verb, const QString& suffix, const std::function<bool()>& action)
{
    const MoveStepHook& hook = stepHook();
    if (hook && !hook(suffix.isEmpty() ? verb : verb + QLatin1Char(' ') + suffix)) {
        return false;
    }
    return action();
}

bool hardLink(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::create_hard_link(fsPath(from), fsPath(to), error);
    return !error;
}

[[noreturn]] void failed(const QString& what, const QString& path)
{
    throw DbException(what + path);
}

// The companions first, the main file last.
QStringList companionsThenMain(const QStringList& kept)
{
    return kept + QStringList { QString() };
}

// Renames where the file system has no hard links. Companions first: a move cut short then leaves
// the file where it was (its newest pages in a log under the kept name), never a log beside no
// file, which the next open would delete.
void moveByRenames(const QString& path, const QString& target, const QStringList& kept)
{
    QStringList renamed;
    for (const QString& suffix : companionsThenMain(kept)) {
        if (!step(QStringLiteral("rename"), suffix,
                [&] { return QFile::rename(path + suffix, target + suffix); })) {
            for (auto back = renamed.crbegin(); back != renamed.crend(); ++back) {
                QFile::rename(target + *back, path + *back);
            }
            failed(QStringLiteral("Cannot move the database file aside: "), path + suffix);
        }
        renamed.append(suffix);
    }
}

} // namespace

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
        moveByRenames(path, target, kept);
    }
    for (const QString& suffix : dropped) {
        if (QFileInfo::exists(path + suffix)
            && !step(QStringLiteral("remove"), suffix, [&] { return QFile::remove(path + suffix); })) {
            failed(QStringLiteral("Cannot remove the database file after keeping it aside: "), path + suffix);
        }
    }
}

void dropLinksOfInterruptedMove(const QString& path)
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
        // A set whose main file is missing, or is the stored file itself, was cut short before the
        // stored file went: its links go, the main file's first. A whole set is never touched.
        const bool whole = suffixes.contains(QString());
        if (whole && !isLink(kept, QString())) {
            continue;
        }
        std::sort(suffixes.begin(), suffixes.end());
        for (const QString& suffix : suffixes) {
            if (isLink(kept, suffix)) {
                QFile::remove(folder.filePath(kept + suffix));
            }
        }
    }
}

} // namespace sonorell::dbfiles
