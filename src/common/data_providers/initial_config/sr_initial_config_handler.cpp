/*
 * Finds the initial configuration in a file beside the executable or, failing that, in the copy
 * among the program's resources. getConfig tries the two in turn. Each reader turns its own
 * exceptions into a report and an empty optional, and that empty optional moves the search on. A
 * JSON object of the wrong shape does not: SRInitialConfig::fromJson answers it with version 0 and
 * empty paths, which counts as a result.
 */
#include "common/data_providers/initial_config/sr_initial_config_handler.h"

#include "common/exception_handling/exception_handler.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/asset_resources.h"
#include "utils/contracts.h"
#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

// The file holds three paths; anything much larger is not an initial configuration.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// Throws when the file cannot be opened, is over the limit or holds something other than an
// object; both readers below catch that.
Json readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PlainException(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString());
    }
    // Checked before reading, because read() stops at the limit and would hand a cut-off text to
    // the parser. A file of exactly 1048576 bytes still passes.
    if (file.size() > kMaxFileSize) {
        throw PlainException(QStringLiteral("File too large: ") + path);
    }
    const Json json = parseJson(file.read(kMaxFileSize));
    // Valid JSON such as [] or 3 is refused here, so fromJson is given objects only.
    if (!json.is_object()) {
        throw FormatException(QStringLiteral("Not a JSON object: ") + path);
    }
    return json;
}

} // namespace

SRInitialConfigHandler::SRInitialConfigHandler()
    : SRInitialConfigHandler(QCoreApplication::applicationDirPath(), QStringLiteral(":/") + QLatin1String(kAssetPath))
{
}

SRInitialConfigHandler::SRInitialConfigHandler(QString executableFolder, QString assetResourcePath)
    : m_executableFolder(std::move(executableFolder)), m_assetResourcePath(std::move(assetResourcePath))
{
    // The default constructor delegates to this one, so this has run on either path before
    // readAsset opens a ":/" path of the Qt resource system.
    initAssetResources();
}

QString SRInitialConfigHandler::fileName() { return QFileInfo(QLatin1String(kAssetPath)).fileName(); }

std::optional<SRInitialConfig> SRInitialConfigHandler::readBesideExecutable(const QString& path) const
{
    try {
        return SRInitialConfig::fromJson(readJsonObject(path));
    } catch (...) {
        // A broken custom file must not pass unnoticed; the shipped copy still gives folders.
        SRExceptionHandler::instance().reportError(std::current_exception(),
                                                   QStringLiteral("Initial config file at app's folder unreadable: ")
                                                       + path);
        return std::nullopt;
    }
}

std::optional<SRInitialConfig> SRInitialConfigHandler::readAsset() const
{
    Logger().info(LogModule::config, QStringLiteral("Fetching data locations from default initial file"));
    try {
        SRInitialConfig config = SRInitialConfig::fromJson(readJsonObject(m_assetResourcePath));
        Logger().info(LogModule::config, QStringLiteral("Initial config file taken from asset folder."));
        return config;
    } catch (...) {
        SRExceptionHandler::instance().reportError(std::current_exception(),
                                                   QStringLiteral("File not found : ") + QLatin1String(kAssetPath));
        return std::nullopt;
    }
}

QCoro::Task<std::optional<SRInitialConfig>> SRInitialConfigHandler::getConfig() const
{
    Logger().info(LogModule::config, QStringLiteral("Fetching data locations from app's custom initial file"));
    std::optional<SRInitialConfig> config;
    const QString besideExecutable = QDir(m_executableFolder).filePath(fileName());
    // A missing custom file is an ordinary case and is just logged, whereas one that exists but
    // cannot be read is reported as an error.
    if (QFileInfo::exists(besideExecutable)) {
        config = readBesideExecutable(besideExecutable);
    } else {
        Logger().info(LogModule::config, QStringLiteral("Initial config file not found at app's folder."));
    }
    // Reached after an unreadable custom file as well as after a missing one.
    if (!config.has_value()) {
        config = readAsset();
    }
    Contracts::require(config.has_value(), QStringLiteral("No initial config file could be read."));
    co_return config;
}

} // namespace sonorell
