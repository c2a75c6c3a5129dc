#pragma once

#include "support/loopback_backend.h"
#include "support/loopback_server.h"
#include "support/ready_package.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <memory>

namespace sonorell::tests {

// A package put on a back end as it delivers it.
struct HostedPackage {
    ReadyPackage package;
    // The catalogue's asset type ("Location", "Music", "Global", "Sound", "Skin", "Preset",
    // "SRConfig", "Universe").
    QString assetType;
    // The back-end alias id; its variant is id + 100, its asset id + 1100. The variant's
    // production code is the package's.
    qint64 id = 1;
    QString universe = QStringLiteral("Sea");
    // Further alias tags ("metaType=srmap", "srmapPriority=1" ...).
    QStringList tags {};
    // When set, the content host sends the package's first bytes and holds the rest back
    // until the gate opens.
    std::shared_ptr<ResponseGate> gate {};
};

// Content on a back end and its content host: each package is listed in the catalogue and in the
// user's owned aliases with its hash and size, with a download link to the content host, which
// serves its bytes. Packages build to the same bytes every time, so two back ends hosting the same
// packages list the same hashes.
class HostedCatalogue {
public:
    HostedCatalogue(LoopbackBackend& backend, LoopbackServer& contentHost);
    HostedCatalogue(const HostedCatalogue&) = delete;
    HostedCatalogue& operator=(const HostedCatalogue&) = delete;

    // Adds the packages to what is hosted.
    void host(const QList<HostedPackage>& packages);
    // A catalogue and owned aliases with nothing in them.
    void serveEmpty();

private:
    LoopbackBackend& m_backend;
    LoopbackServer& m_contentHost;
    nlohmann::json m_aliases = nlohmann::json::array();
    nlohmann::json m_variants = nlohmann::json::array();
    nlohmann::json m_assets = nlohmann::json::array();
    nlohmann::json m_links = nlohmann::json::array();
    QTemporaryDir m_packages;
};

} // namespace sonorell::tests
