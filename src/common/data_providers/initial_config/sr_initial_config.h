#pragma once

#include "common/json/json_fields.h"

#include <QString>

namespace sonorell {

// The first-run data folders an installation prescribes in "initial_config.json".
class SRInitialConfig {
public:
    static constexpr const char* kTypeName = "SRInitialConfig";

    // The Windows folders, with environment variables expanded when made.
    class FilesystemWindows {
    public:
        FilesystemWindows() = default;
        FilesystemWindows(const QString& supportDirectory, const QString& documentsDirectory,
                          const QString& cacheDirectory);

        QString supportDirectory;
        QString documentsDirectory;
        QString cacheDirectory;
    };

    struct Filesystem {
        FilesystemWindows windows;
    };

    int version = 1;
    Filesystem filesystem;

    // Never fails: a block of the wrong shape gives version 0 and empty paths, and an error line.
    static SRInitialConfig fromJson(const Json& json);
    Json toJson() const;
};

} // namespace sonorell
