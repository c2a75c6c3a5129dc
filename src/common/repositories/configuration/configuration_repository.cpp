/*
 * Supplies the one active configuration, from the database if it has one and otherwise from a JSON
 * file shipped with the program. Both load and the apply step hand the result to take, which sets
 * the global music lengths and swaps in the new configuration; listeners are notified after that.
 * Database writes come before take, so nothing unsaved becomes active. m_configuration starts with
 * the defaults and is replaced, never emptied.
 */
#include "common/repositories/configuration/configuration_repository.h"

#include "common/constants/defaults.h"
#include "common/data_providers/configuration/i_configuration_data_provider.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/asset_resources.h"
#include "utils/logger/logger.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

const QString kPrefix = QStringLiteral("SRConfig");

// A configuration document is a few kilobytes.
constexpr qint64 kMaxShippedConfigSize = 1024 * 1024;

void logInfo(const QString& text)
{
    Logger().info(LogModule::config, text, kPrefix);
}

} // namespace

const QString ConfigurationRepository::kShippedConfigPath
    = QStringLiteral(":/assets/config/default.srconfig");

ConfigurationRepository::ConfigurationRepository(
    std::shared_ptr<IConfigurationDataProvider> dataProvider, QString shippedConfigPath)
    : m_dataProvider(std::move(dataProvider))
    , m_shippedConfigPath(std::move(shippedConfigPath))
    , m_configuration(std::make_shared<const ConfigurationAsset>(ConfigurationAsset::defaults()))
{
    initAssetResources();
}

// Each length is judged by itself, and an absent one counts as 0. With a history length of 20 and
// a playlist length of 0, only musicHistoryLength changes and playlistLength keeps its value.
void ConfigurationRepository::applyMusicLengths(const ConfigurationAsset& configuration)
{
    MusicPlaylistValues& values = musicPlaylistValues();
    if (configuration.musicHistoryLength().value_or(0) > 0) {
        values.musicHistoryLength = *configuration.musicHistoryLength();
    }
    if (configuration.playlistLength().value_or(0) > 0) {
        values.playlistLength = *configuration.playlistLength();
    }
}

void ConfigurationRepository::take(ConfigurationAsset configuration)
{
    applyMusicLengths(configuration);
    // The move comes last because the lengths are read from the same object. A new object replaces
    // the old one, so whoever still holds the earlier pointer keeps an unchanged configuration.
    m_configuration = std::make_shared<const ConfigurationAsset>(std::move(configuration));
}

Json ConfigurationRepository::readConfigDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PlainException(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString());
    }
    // A file of exactly 1048576 bytes still passes; one byte more throws before anything is read.
    if (file.size() > kMaxShippedConfigSize) {
        throw PlainException(QStringLiteral("File too large: ") + path);
    }
    Json document = parseJson(file.read(kMaxShippedConfigSize));
    if (!document.is_object()) {
        throw FormatException(QStringLiteral("Not a JSON object: ") + path);
    }
    return document;
}

ConfigurationAsset ConfigurationRepository::readShippedConfig() const
{
    const Json document = readConfigDocument(m_shippedConfigPath);
    // Logged before the conversion, so the document is in the log even if fromJson throws.
    logInfo(jsonText(document));
    return ConfigurationAsset::fromJson(document);
}

QCoro::Task<std::shared_ptr<const ConfigurationAsset>> ConfigurationRepository::load()
{
    std::vector<ConfigurationAsset> stored = co_await m_dataProvider->readAll();
    if (!stored.empty()) {
        // With several stored configurations the last one read wins;
        // applyConfigDefaultConfigIfAllowed judges by the same one.
        take(std::move(stored.back()));
        logInfo(QStringLiteral("Loaded config from database"));
    } else {
        ConfigurationAsset shipped = readShippedConfig();
        co_await m_dataProvider->create(shipped.uuid().uuid(), shipped);
        take(std::move(shipped));
        logInfo(QStringLiteral("Created config from bundle default.srconfig"));
    }
    notifyListeners(m_configuration);
    // A copy: QCoro moves from a member named in co_return.
    co_return std::shared_ptr<const ConfigurationAsset>(m_configuration);
}

QCoro::Task<void> ConfigurationRepository::applyConfigDefaultConfigIfAllowed()
{
    const std::vector<ConfigurationAsset> stored = co_await m_dataProvider->readAll();
    // A stored configuration with a variant hash stays: no write, no take, no notification.
    // Without the hash the shipped one is written as an update, and with an empty database as a
    // new record.
    if (!stored.empty() && stored.back().orrinAssetVariantHash().has_value()) {
        logInfo(QStringLiteral("Skip default.srconfig user meta asset already applied"));
        co_return;
    }
    logInfo(QStringLiteral("Applying default.srconfig after app update"));
    ConfigurationAsset shipped = readShippedConfig();
    if (stored.empty()) {
        co_await m_dataProvider->create(shipped.uuid().uuid(), shipped);
    } else {
        co_await m_dataProvider->update(shipped.uuid().uuid(), shipped);
    }
    take(std::move(shipped));
    notifyListeners(m_configuration);
}

} // namespace sonorell
