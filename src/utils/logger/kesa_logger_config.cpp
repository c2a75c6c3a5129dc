/*
 * Loads a keyword list from a bundled YAML resource and decides by it whether a text is logged.
 * Loading replaces the earlier list as a whole, and every failure ends in an empty list, which
 * lets all texts through.
 */
#include "utils/logger/kesa_logger_config.h"

#include "common/utils/asset_resources.h"

#include <QFile>

#include <yaml-cpp/yaml.h>

namespace sonorell {

QCoro::Task<void> KesaLoggerConfig::init()
{
    initAssetResources();
    QFile file(QStringLiteral(":/assets/config/logger.yaml"));
    if (!file.open(QIODevice::ReadOnly)) {
        m_keywords.clear();
        co_return;
    }
    loadFromYaml(QString::fromUtf8(file.readAll()));
}

void KesaLoggerConfig::loadFromYaml(const QString& yamlText)
{
    m_keywords.clear();
    try {
        const YAML::Node root = YAML::Load(yamlText.toStdString());
        const YAML::Node keywords = root.IsMap() ? root["keywords"] : YAML::Node();
        if (!keywords || !keywords.IsSequence()) {
            return;
        }
        // Items are gathered apart from m_keywords, so one that cannot be converted throws before
        // a partial list is stored.
        QStringList result;
        for (const auto& item : keywords) {
            // Lower case here matches the lowered text in hasToLog, which makes the comparison
            // ignore case.
            result << QString::fromStdString(item.as<std::string>()).toLower();
        }
        m_keywords = result;
    } catch (const std::exception&) {
        m_keywords.clear();
    }
}

bool KesaLoggerConfig::hasToLog(const QString& text) const
{
    if (m_keywords.isEmpty()) {
        return true;
    }
    const QString lowered = text.toLower();
    for (const QString& keyword : m_keywords) {
        if (lowered.contains(keyword)) {
            return true;
        }
    }
    return false;
}

} // namespace sonorell
