#pragma once

#include "common/utils/file/disk_space.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Unpacks a content package (a zip archive) into an existing folder. Every entry name is checked
// and the archive's declared sizes are bounded before the first byte is written; entries are
// streamed one at a time, and each is written as a plain file whatever the archive says it is.
class FileExtractor {
public:
    static constexpr qint64 kBufferSize = 1'048'576;

    // What an archive may declare. Tests use small bounds.
    struct Settings {
        qint64 maxEntries = 10'000;
        qint64 maxTotalBytes = qint64(4) * 1024 * 1024 * 1024;
        // Free bytes of the target's volume; none when unknown. Called on the unpacking thread.
        std::function<std::optional<qint64>(const QString& folder)> freeBytes = availableDiskBytes;
    };

    FileExtractor() = default;
    explicit FileExtractor(Settings settings)
        : m_settings(std::move(settings))
    {
    }

    // Off the event loop, except in developer mode. Errors reach the caller with their own type.
    QCoro::Task<void> extract(QString fromPath, QString toPath) const;
    // On the calling thread; logs the summary.
    void extractSync(const QString& fromPath, const QString& toPath) const;

    // The unpacking itself; gives the summary line. It uses nothing but its arguments, so that it
    // can run on a worker thread.
    static QString unpack(const QString& fromPath, const QString& toPath, const Settings& settings);

private:
    Settings m_settings;
};

} // namespace sonorell
