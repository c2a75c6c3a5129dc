/*
 * Takes the last valid version from a parsed configuration document into the public field. The
 * reader turns each failure into an empty or absent result, so a missing meta part arrives at the
 * check as empty text and is refused like a wrong one. The field changes only when a value is
 * found, so a second read can leave the earlier value standing.
 */
#include "common/services/server_config/sr_server_config.h"

#include "common/services/server_config/sr_server_config_reader.h"
#include "utils/logger/logger.h"

#include <optional>

namespace sonorell {

namespace {

void logAt(Level level, const QString& text)
{
    Logger().at(SRServerConfig::kTypeName).level(level).log(text);
}

} // namespace

SRServerConfig::SRServerConfig()
{
    logAt(Level::trace, QStringLiteral("created"));
}

void SRServerConfig::read(const YAML::Node& document, const QString& appVersion)
{
    const SRServerConfigReader reader(document);
    const QString version = reader.metaVersion();
    logAt(Level::trace, QStringLiteral("config meta version:") + version);
    const QString type = reader.metaType();
    logAt(Level::trace, QStringLiteral("config meta type:") + type);
    // The texts are compared, not numbers: "1" passes and "1.0" does not.
    if (version != QLatin1String("1") || type != QLatin1String("config")) {
        logAt(Level::warning,
            QStringLiteral("server config version:") + version + QStringLiteral(", type:") + type
                + QStringLiteral(" mismatch. Startup with src default values"));
        return;
    }
    if (const std::optional<QString> found = reader.genericRead(appVersion)) {
        lastValidVersion = *found;
    }
    logAt(Level::trace, QStringLiteral("lastValidVersion:") + lastValidVersion);
}

} // namespace sonorell
