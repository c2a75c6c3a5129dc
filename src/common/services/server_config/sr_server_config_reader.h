#pragma once

#include <QString>

#include <optional>

#include <yaml-cpp/yaml.h>

namespace sonorell {

// Reads the online configuration. A part that is missing or of another shape is reported and
// read as empty or absent, never raised.
class SRServerConfigReader {
public:
    static constexpr const char* kTypeName = "SRServerConfigReader";

    explicit SRServerConfigReader(YAML::Node document);

    QString metaVersion() const;
    QString metaType() const;
    // The "last_valid_version" for this app version: the one under the newest version key that
    // is not newer than the app, else the default one. A scalar counts as written; any other value
    // counts as absent.
    std::optional<QString> genericRead(const QString& appVersion) const;

private:
    const YAML::Node m_document;
};

} // namespace sonorell
