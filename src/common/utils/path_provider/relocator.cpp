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

void removeFolder(const QString& path)
{
    std::error_code error;
    fs::remove_all(fs::path(path.toStdU16String()), error);
    if (error) {
        throw fileSystemError(QStringLiteral("Deletion failed"), path, error);
    }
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

    std::vector<fs::path> moved;
    for (const Step& step : kSteps) {
        const QString source = current.path(step.id);
        const fs::path sourcePath = canonicalOf(source);
        // A folder shared with an earlier step has been handled there.
        if (std::find(moved.begin(), moved.end(), sourcePath) != moved.end()) {
            continue;
        }
        moved.push_back(sourcePath);
        if (sourcePath == targetPath) {
            Logger().info(LogModule::config,
                QString::fromLatin1(step.label) + source
                    + QStringLiteral(" already is the target folder, nothing to move."),
                kPrefix);
            continue;
        }
        try {
            co_await copyFolders(target, source);
            verifyFolderCopy(target, source);
            removeFolder(source);
        } catch (...) {
            reportNotDeleted(step.label, source, std::current_exception());
        }
    }
    co_return true;
}

} // namespace sonorell
