#pragma once

#include "common/json/json_fields.h"
#include "common/services/content_install_service/meta_asset_application_base.h"
#include "common/services/content_install_service/meta_asset_type.h"

#include <map>
#include <memory>

namespace sonorell {

// Chooses the meta application of a meta package by the format version of its meta block and,
// from version 2 on, by its "metaType" block.
class MetaAssetHandler {
public:
    static constexpr const char* kTypeName = "MetaAssetHandler";

    // Replaces an application registered for the type before.
    void registerApplication(MetaAssetType type, std::shared_ptr<MetaAssetApplicationBase> application);

    // srassetJson is the parsed srassetFile. A version-1 package is a music map whatever its
    // "metaType" says; a version-2 type without an application gives `unknown` with a warning;
    // any other version raises SRException.
    QCoro::Task<InstallResult> process(std::shared_ptr<DownloadedInstallCandidate> candidate,
        QString packageName, QString srassetFile, QStringList subFiles, Json srassetJson);

private:
    std::shared_ptr<MetaAssetApplicationBase> getApplication(MetaAssetType type) const;
    static MetaAssetType typeOf(const Json& srassetJson);

    std::map<MetaAssetType, std::shared_ptr<MetaAssetApplicationBase>> m_applications;
};

} // namespace sonorell
