#pragma once

#include "common/services/content_install_service/downloaded_install_candidate.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

namespace sonorell {

// What an install worker hands to the health checks about the package it installs.
struct InstallData {
    std::shared_ptr<DownloadedInstallCandidate> candidate;
    // The package name.
    QString filename;
    // The parsed `.srasset` document.
    nlohmann::ordered_json content;
    QStringList subFiles;

    QString toString() const;
};

} // namespace sonorell
