#include "common/utils/path_provider/relocator.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/file/file_copy.h"
#include "common/utils/file/file_system_error.h"
#include "core/global_data/global_data.h"
#include "utils/logger/logger.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace sonorell {

namespace fs = std::filesystem;

namespace {

const QString kPrefix = QStringLiteral("SR Relocator");

struct Step {
    DataStorageLocationId id;
    const char* label;
};

// Support first: the database is what must arrive before anything else.
constexpr Step kSteps[] = {
    { DataStorageLocationId::support, "Support path: " },
    { DataStorageLocationId::cache, "Cache path: " },
    { DataStorageLocationId::documents, "Documents path: " },
};

// Links and "..", resolved as far as the folder exists, so that two spellings of one folder
// compare equal.
fs::path canonicalOf(const QString& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(fs::path(path.toStdU16String()), error), error);
    if (error) {
        throw fileSystemError(QStringLiteral("Cannot resolve path"), path, error);
    }
    // "a/b/" and "a/b" are the same folder.
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path()) {
        resolved = resolved.parent_path();
    }
    return resolved;
}

bool isInside(const fs::path& inner, const fs::path& outer)
{
    if (inner == outer) {
        return false;
    }
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o) {
            return false;
        }
    }
    return true;
}

// Deletes `folder` with everything in it, except the folders in `kept` (relative to it) and the
// folders on the way to them.
void removeFolderExcept(const fs::path& folder, const std::vector<fs::path>& kept)
{
    std::error_code error;
    if (kept.empty()) {
        fs::remove_all(folder, error);
        if (error) {
            throw fileSystemError(
                QStringLiteral("Deletion failed"), QString::fromStdU16String(folder.u16string()), error);
        }
        return;
    }
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    if (error) {
        throw fileSystemError(
            QStringLiteral("Directory listing failed"), QString::fromStdU16String(folder.u16string()), error);
    }
    for (const fs::path& entry : entries) {
        bool isKept = false;
        std::vector<fs::path> keptBelow;
        for (const fs::path& path : kept) {
            if (*path.begin() != entry.filename()) {
                continue;
            }
            const fs::path rest = path.lexically_relative(*path.begin());
            if (rest.empty() || rest == fs::path(".")) {
                isKept = true;
            } else {
                keptBelow.push_back(rest);
            }
        }
        if (isKept) {
            continue;
        }
        const bool realFolder = fs::is_directory(fs::symlink_status(entry, error));
        removeFolderExcept(entry, realFolder ? keptBelow : std::vector<fs::path> {});
    }
}

QStringList texts(const std::vector<fs::path>& paths)
{
    QStringList result;
    for (const fs::path& path : paths) {
        result.append(QString::fromStdU16String(path.u16string()));
    }
    return result;
}

void reportNotDeleted(const char* label, const QString& source, std::exception_ptr error)
{
    SRExceptionHandler::instance().reportError(std::move(error),
        QStringLiteral("Could not remove source folder after relocation. ") + QString::fromLatin1(label)
            + source);
    GlobalData::instance().general.relocationSourceNotDeleted = true;
}

} // namespace

QCoro::Task<bool> SRRelocator::relocate(SRDataStorageLocation current, QString target)
{
    const fs::path targetPath = canonicalOf(target);

    // Copying a folder into a place inside itself (or the other way round) and deleting the
    // source afterwards would destroy the copy with it, so such a move is not started at all.
    for (const Step& step : kSteps) {
        const QString source = current.path(step.id);
        const fs::path sourcePath = canonicalOf(source);
        const bool targetInSource = isInside(targetPath, sourcePath);
        if (targetInSource || isInside(sourcePath, targetPath)) {
            const QString text = QStringLiteral("Relocation refused, nothing was moved: the target folder ")
                + target
                + (targetInSource ? QStringLiteral(" lies inside the data folder ")
                                  : QStringLiteral(" contains the data folder "))
                + source;
            SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(text)));
            co_return false;
        }
    }

    // One source per folder, in step order: a folder shared with an earlier step is handled there.
    struct Source {
        const Step* step;
        QString path;
        fs::path canonical;
        // The other data folders inside this one, relative to it: each goes by its own step, into
        // the target itself, so that its content lands where its location will point.
        std::vector<fs::path> nested;
        bool moved = false;
    };
    std::vector<Source> sources;
    for (const Step& step : kSteps) {
        const QString source = current.path(step.id);
        const fs::path sourcePath = canonicalOf(source);
        const bool seen = std::any_of(
            sources.begin(), sources.end(), [&](const Source& s) { return s.canonical == sourcePath; });
        if (!seen) {
            sources.push_back({ &step, source, sourcePath, {}, false });
        }
    }
    for (Source& outer : sources) {
        for (const Source& inner : sources) {
            if (isInside(inner.canonical, outer.canonical)) {
                outer.nested.push_back(inner.canonical.lexically_relative(outer.canonical));
            }
        }
    }

    for (Source& source : sources) {
        if (source.canonical == targetPath) {
            Logger().info(LogModule::config,
                QString::fromLatin1(source.step->label) + source.path
                    + QStringLiteral(" already is the target folder, nothing to move."),
                kPrefix);
            continue;
        }
        try {
            co_await copyFolders(target, source.path, texts(source.nested));
            verifyFolderCopy(target, source.path, texts(source.nested));
            // Nested data folders stay until their own step has copied them.
            removeFolderExcept(fs::path(source.path.toStdU16String()), source.nested);
            source.moved = true;
        } catch (...) {
            reportNotDeleted(source.step->label, source.path, std::current_exception());
        }
    }

    // What is left of a folder that held others: the way to those whose move failed, or nothing.
    for (const Source& outer : sources) {
        if (!outer.moved || outer.nested.empty()) {
            continue;
        }
        std::vector<fs::path> stillThere;
        for (const Source& inner : sources) {
            if (!inner.moved && isInside(inner.canonical, outer.canonical)) {
                stillThere.push_back(inner.canonical.lexically_relative(outer.canonical));
            }
        }
        try {
            removeFolderExcept(fs::path(outer.path.toStdU16String()), stillThere);
        } catch (...) {
            reportNotDeleted(outer.step->label, outer.path, std::current_exception());
        }
    }
    co_return true;
}

} // namespace sonorell
