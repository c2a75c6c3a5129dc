/*
 * Looks up values in a parsed YAML document whose shape is not known beforehand. The helpers pass
 * an undefined node along, so nested look-ups need no test at each level. The public methods catch
 * whatever is raised below them, report it and give an empty or absent result. The meta values are
 * required and their absence is reported, while a missing last valid version is an ordinary
 * outcome.
 */
#include "common/services/server_config/sr_server_config_reader.h"

#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/sr_util_version.h"
#include "utils/logger/logger.h"

#include <QList>
#include <QPair>

#include <algorithm>

namespace sonorell {

namespace {

// The entry of a mapping; undefined for anything else. yaml-cpp raises on most questions to the
// node it gives for a missing key, so that one never leaves here.
YAML::Node child(const YAML::Node& node, const char* key)
{
    // IsDefined comes first because yaml-cpp raises when an invalid node is asked for its type.
    if (!node.IsDefined() || !node.IsMap()) {
        return YAML::Node(YAML::NodeType::Undefined);
    }
    const YAML::Node found = node[key];
    return found.IsDefined() ? found : YAML::Node(YAML::NodeType::Undefined);
}

// Gives the scalar as written, so 1 and "1" both read as the text 1, and 1.10 keeps its last zero.
// A key with no value is a null node, not a scalar, and raises.
QString scalarText(const YAML::Node& node, const QString& what)
{
    if (!node.IsScalar()) {
        throw SRException(QStringLiteral("server config: ") + what + QStringLiteral(" is not a scalar"));
    }
    return QString::fromStdString(node.Scalar());
}

std::optional<QString> lastValidVersionOf(const YAML::Node& entry)
{
    const YAML::Node value = child(entry, "last_valid_version");
    if (!value.IsScalar()) {
        return std::nullopt;
    }
    return QString::fromStdString(value.Scalar());
}

// Must be called inside a catch block; elsewhere there is no current exception to hand on.
void report()
{
    SRExceptionHandler::instance().reportError(std::current_exception());
}

} // namespace

SRServerConfigReader::SRServerConfigReader(YAML::Node document)
    : m_document(std::move(document))
{
    Logger().at(kTypeName).level(Level::trace).log(QStringLiteral("created"));
}

QString SRServerConfigReader::metaVersion() const
{
    try {
        // When "meta" is missing, the inner look-up gives an undefined node, the outer one passes
        // it on, and scalarText raises the error that is reported below.
        return scalarText(child(child(m_document, "meta"), "version"), QStringLiteral("meta version"));
    } catch (...) {
        report();
        return {};
    }
}

QString SRServerConfigReader::metaType() const
{
    try {
        return scalarText(child(child(m_document, "meta"), "type"), QStringLiteral("meta type"));
    } catch (...) {
        report();
        return {};
    }
}

std::optional<QString> SRServerConfigReader::genericRead(const QString& appVersion) const
{
    try {
        const YAML::Node config = child(m_document, "config");
        const YAML::Node versions = child(config, "version");
        QList<QPair<QString, YAML::Node>> entries;
        // A missing "version" part, or one that is not a mapping, leaves the list empty, and the
        // default entry decides.
        if (versions.IsMap()) {
            for (const auto& entry : versions) {
                // A key that is not a scalar raises and ends the whole read, so not even the
                // default entry is consulted then.
                entries.append({ scalarText(entry.first, QStringLiteral("a version key")), entry.second });
            }
        }
        std::stable_sort(entries.begin(), entries.end(), [](const auto& left, const auto& right) {
            return SRUtilVersion::compare(left.first, right.first) > 0;
        });
        for (const auto& [version, entry] : entries) {
            // A key equal to the app version compares as 0 and stays eligible.
            if (SRUtilVersion::compare(version, appVersion) > 0) {
                continue;
            }
            // An entry without a scalar value does not end the search; the loop goes on to the
            // next key.
            if (const std::optional<QString> found = lastValidVersionOf(entry)) {
                return found;
            }
        }
        return lastValidVersionOf(child(config, "default"));
    } catch (...) {
        report();
        return std::nullopt;
    }
}

} // namespace sonorell
