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
    // As the reason of a failed move names it.
    const char* folder;
};

// Support first: the database is what must arrive before anything else.
constexpr Step kSteps[] = {
    { DataStorageLocationId::support, "Support path: ", "support" },
    { DataStorageLocationId::cache, "Cache path: ", "cache" },
    { DataStorageLocationId::documents, "Documents path: ", "documents" },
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

// The relocation runs before the logger has its file, and until then the exception handler's
// report does not reach the log: the warning does (it waits for the file), so the log of the start
// that shows the failure says why.
void warn(const QString& text)
{
    Logger().warning(LogModule::config, text, kPrefix);
}

void reportNotDeleted(const char* label, const QString& source, std::exception_ptr error)
{
    const QString text = QStringLiteral("Could not remove source folder after relocation. ")
        + QString::fromLatin1(label) + source;
    warn(text + QStringLiteral(": ") + errorText(error));
    SRExceptionHandler::instance().reportError(std::move(error), text);
    GlobalData::instance().general.relocationSourceNotDeleted = true;
}

// The reason as the user reads it: our own texts without their type name.
QString reasonOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SRException& e) {
        return e.message();
    } catch (...) {
        return errorText(error);
    }
}

// Nothing was switched: the failure is reported and kept for the home page.
void reportFailed(const QString& reason, std::exception_ptr error)
{
    const QString text = QStringLiteral("Relocation failed, nothing was moved: ") + reason;
    warn(text);
    SRExceptionHandler::instance().reportError(std::move(error), text);
    GlobalData::instance().general.relocationFailure = reason;
}

// What a relocation adds to the target, so that a failed one can take it away again: the outermost
// folder it creates, or, when the target exists, the entries it adds beside those already there.
class TargetRecord {
public:
    explicit TargetRecord(fs::path target)
        : m_target(std::move(target))
    {
        std::error_code error;
        if (!fs::exists(fs::symlink_status(m_target, error))) {
            m_created = m_target;
            while (m_created.has_parent_path() && m_created.parent_path() != m_created
                && !fs::exists(fs::symlink_status(m_created.parent_path(), error))) {
                m_created = m_created.parent_path();
            }
            return;
        }
        for (fs::directory_iterator it(m_target, error), end; !error && it != end; it.increment(error)) {
            m_before.push_back(it->path().filename());
        }
    }

    // Removes what the relocation wrote; what was there before stays, even where a copy replaced it.
    void removeAdded() const
    {
        std::error_code error;
        if (!m_created.empty()) {
            if (!fs::exists(fs::symlink_status(m_created, error))) {
                return;
            }
            fs::remove_all(m_created, error);
            warnIf(error, m_created);
            return;
        }
        std::vector<fs::path> added;
        for (fs::directory_iterator it(m_target, error), end; !error && it != end; it.increment(error)) {
            if (std::find(m_before.begin(), m_before.end(), it->path().filename()) == m_before.end()) {
                added.push_back(it->path());
            }
        }
        warnIf(error, m_target);
        for (const fs::path& entry : added) {
            fs::remove_all(entry, error);
            warnIf(error, entry);
        }
    }

private:
    static void warnIf(const std::error_code& error, const fs::path& path)
    {
        if (error) {
            Logger().warning(LogModule::config,
                QStringLiteral("Could not remove the partial copy ")
                    + QString::fromStdU16String(path.u16string()) + QStringLiteral(": ")
                    + QString::fromStdString(error.message()),
                kPrefix);
        }
    }

    fs::path m_target;
    fs::path m_created;
    std::vector<fs::path> m_before;
};

} // namespace

QCoro::Task<bool> SRRelocator::relocate(SRDataStorageLocation current, QString target)
{
    // One source per folder, in step order: a folder shared with an earlier step is handled there.
    struct Source {
        const Step* step;
        QString path;
        fs::path canonical;
        // The other data folders inside this one, relative to it: each goes by its own step, into
        // the target itself, so that its content lands where its location will point.
        std::vector<fs::path> nested;
        bool deleted = false;
    };
    std::vector<Source> sources;
    fs::path targetPath;
    try {
        targetPath = canonicalOf(target);
        for (const Step& step : kSteps) {
            const QString source = current.path(step.id);
            const fs::path sourcePath = canonicalOf(source);
            // Copying a folder into a place inside itself (or the other way round) and deleting the
            // source afterwards would destroy the copy with it, so such a move is not started at all.
            const bool targetInSource = isInside(targetPath, sourcePath);
            if (targetInSource || isInside(sourcePath, targetPath)) {
                const QString reason = QStringLiteral("the target folder ") + target
                    + (targetInSource ? QStringLiteral(" lies inside the data folder ")
                                      : QStringLiteral(" contains the data folder "))
                    + source;
                const QString text = QStringLiteral("Relocation refused, nothing was moved: ") + reason;
                warn(text);
                SRExceptionHandler::instance().reportError(std::make_exception_ptr(SRException(text)));
                GlobalData::instance().general.relocationFailure = reason;
                co_return false;
            }
            const bool seen = std::any_of(
                sources.begin(), sources.end(), [&](const Source& s) { return s.canonical == sourcePath; });
            if (!seen) {
                sources.push_back({ &step, source, sourcePath, {}, false });
            }
        }
    } catch (...) {
        reportFailed(QStringLiteral("cannot resolve the folders: ") + reasonOf(std::current_exception()),
            std::current_exception());
        co_return false;
    }
    for (Source& outer : sources) {
        for (const Source& inner : sources) {
            if (isInside(inner.canonical, outer.canonical)) {
                outer.nested.push_back(inner.canonical.lexically_relative(outer.canonical));
            }
        }
    }

    // Every folder is copied and checked before any source goes: a copy that fails leaves the data
    // where it is, in use, and takes back what it wrote.
    const TargetRecord record(targetPath);
    for (const Source& source : sources) {
        if (source.canonical == targetPath) {
            Logger().info(LogModule::config,
                QString::fromLatin1(source.step->label) + source.path
                    + QStringLiteral(" already is the target folder, nothing to move."),
                kPrefix);
            continue;
        }
        std::exception_ptr failure;
        try {
            co_await copyFolders(target, source.path, texts(source.nested));
            verifyFolderCopy(target, source.path, texts(source.nested));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            record.removeAdded();
            reportFailed(QStringLiteral("could not copy the ") + QString::fromLatin1(source.step->folder)
                    + QStringLiteral(" folder ") + source.path + QStringLiteral(" to ") + target
                    + QStringLiteral(": ") + reasonOf(failure),
                failure);
            co_return false;
        }
    }

    for (Source& source : sources) {
        if (source.canonical == targetPath) {
            continue;
        }
        try {
            // Nested data folders stay until their own step has removed them.
            removeFolderExcept(fs::path(source.path.toStdU16String()), source.nested);
            source.deleted = true;
        } catch (...) {
            reportNotDeleted(source.step->label, source.path, std::current_exception());
        }
    }

    // What is left of a folder that held others: the way to those that could not be removed, or
    // nothing.
    for (const Source& outer : sources) {
        if (!outer.deleted || outer.nested.empty()) {
            continue;
        }
        std::vector<fs::path> stillThere;
        for (const Source& inner : sources) {
            if (!inner.deleted && isInside(inner.canonical, outer.canonical)) {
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
