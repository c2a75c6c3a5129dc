#pragma once

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The current data folders. Every subsystem asks these instead of the platform, so that a
// relocation of the data folders reaches all of them; the path provider installs its source.
QCoro::Task<QString> getApplicationSupportDirectory();
QCoro::Task<QString> getApplicationDocumentsDirectory();
QCoro::Task<QString> getApplicationCacheDirectory();

struct AppDirectorySource {
    std::function<QString()> support;
    std::function<QString()> documents;
    std::function<QString()> cache;
};
void setAppDirectorySource(AppDirectorySource source);

} // namespace sonorell
