/*
 * Turns the JSON of an initial configuration into a version and three Windows folders, and back
 * again. Reading is lenient: missing entries get defaults, and an exception on the way is logged
 * and answered with version 0 and empty folders. Environment variables are expanded in the
 * FilesystemWindows constructor, so toJson writes the expanded paths and not the placeholders that
 * were read.
 */
#include "common/data_providers/initial_config/sr_initial_config.h"

#include "common/exception_handling/base_exception.h"
#include "common/extensions/string_extension.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <nlohmann/json.hpp>

namespace sonorell {

SRInitialConfig::FilesystemWindows::FilesystemWindows(const QString& supportDirectory,
                                                      const QString& documentsDirectory,
                                                      const QString& cacheDirectory)
    : supportDirectory(StringExtension::replaceEnvironmentVariables(supportDirectory))
    , documentsDirectory(StringExtension::replaceEnvironmentVariables(documentsDirectory))
    , cacheDirectory(StringExtension::replaceEnvironmentVariables(cacheDirectory))
{
}

SRInitialConfig SRInitialConfig::fromJson(const Json& json)
{
    try {
        SRInitialConfig config;
        // A missing version counts as 1, which keeps it apart from the 0 set on failure.
        config.version = getJsonOptionalField<int>(json, "version", "initial config").value_or(1);
        const Json filesystem = getJsonOptionalField<Json>(json, "filesystem", "initial config").value_or(Json::object());
        // A missing "windows" block is an error, unlike its missing entries.
        const Json windows = getJsonObjectField(filesystem, "windows", "filesystem");
        // An absent folder becomes an empty string, so an empty "windows" object is accepted.
        const auto path = [&windows](std::string_view key) {
            return getJsonOptionalField<QString>(windows, key, "windows").value_or(QString());
        };
        // Built through the constructor because the expansion happens there; assigning the members
        // one by one would keep the variables unexpanded.
        config.filesystem.windows =
            FilesystemWindows(path("supportDirectory"), path("documentsDirectory"), path("cacheDirectory"));
        return config;
    } catch (...) {
        Logger().error(LogModule::config,
                       QStringLiteral("Windows initial file config parsing failed. Setting data paths to default ones. "
                                      "Error:")
                           + errorText(std::current_exception()) + QStringLiteral(", Stack:")
                           + Util::currentStackText());
        SRInitialConfig fallback;
        // The member's default is 1, so the failure mark has to be set by hand.
        fallback.version = 0;
        return fallback;
    }
}

Json SRInitialConfig::toJson() const
{
    const FilesystemWindows& windows = filesystem.windows;
    Json result = Json::object();
    result["version"] = version;
    result["filesystem"]["windows"]["supportDirectory"] = jsonString(windows.supportDirectory);
    result["filesystem"]["windows"]["documentsDirectory"] = jsonString(windows.documentsDirectory);
    result["filesystem"]["windows"]["cacheDirectory"] = jsonString(windows.cacheDirectory);
    return result;
}

} // namespace sonorell
