#pragma once

#include <QString>

#include <yaml-cpp/yaml.h>

namespace sonorell {

// What the program takes from the online configuration.
class SRServerConfig {
public:
    static constexpr const char* kTypeName = "SRServerConfig";

    SRServerConfig();

    // Only a document of meta version "1" and type "config" is read; otherwise the value stays.
    void read(const YAML::Node& document, const QString& appVersion);

    // The oldest app version the back end still serves; empty when the file names none.
    QString lastValidVersion;
};

} // namespace sonorell
