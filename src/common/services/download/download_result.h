#pragma once

#include <QString>

#include <optional>

namespace sonorell {

// The outcome of one package download; no path when it failed.
struct DownloadResult {
    std::optional<QString> filePath;
};

} // namespace sonorell
