#pragma once

#include "common/services/content_install_service/content_install_service.h"
#include "utils/instance_cache/app_scope.h"

#include <memory>

namespace sonorell {

// Builds the content install service in its two configurations, with new workers on every call.
// Every collaborator comes from the scope; a missing one is a wiring fault and raises SRException.
class ContentInstallServiceFactory {
public:
    static constexpr const char* kTypeName = "ContentInstallServiceFactory";

    // For the packages of a content update: workers that judge each package by the health checks.
    std::unique_ptr<ContentInstallService> createDownloadContentInstallService(const AppScope& scope) const;
    // For private installs: the import workers, sharing one private install guard.
    std::unique_ptr<ContentInstallService> createImportContentInstallService(const AppScope& scope) const;
};

} // namespace sonorell
