#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The current data folders. Every subsystem asks these instead of the platform, so that a
// relocation of the data folders reaches all of them; the path provider installs its source.
QCoro::Task<QString> getApplicationSupportDirectory();
QCoro::Task<QString> getApplicationDocumentsDirectory();
QCoro::Task<QString> getApplicationCacheDirectory();
// The platform's temporary folder, and its downloads folder when it has one.
QCoro::Task<QString> getTemporaryDirectory();
QCoro::Task<std::optional<QString>> getDownloadsDirectory();

struct AppDirectorySource {
    std::function<QString()> support;
    std::function<QString()> documents;
    std::function<QString()> cache;
};
void setAppDirectorySource(AppDirectorySource source);

} // namespace sonorell
