/*
 * Rewrites the preset files of one folder to format version 2, one after the other. Each file is
 * read and tested for its version, and an old one is converted with the alias map, stamped with
 * the new version and written back over the original. The stamp is what makes another run skip the
 * file. A failure is counted and logged for that file alone and the loop goes on, while a missing
 * folder gives a result of three zeros.
 */
#include "core/startup/user_preset_file_upgrader.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/json/json_fields.h"
#include "common/services/content_install_service/preset_json_upgrader.h"
#include "common/utils/file/directory_extension.h"
#include "common/utils/file/file_extension.h"
#include "utils/logger/logger.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sonorell {

namespace {

constexpr int kCurrentVersion = 2;

void log(const QString& text)
{
    Logger().info(LogModule::startup, text, QLatin1String(UserPresetFileUpgrader::kLogPrefix));
}

// Throws for a file that cannot be opened, is too large, or holds something other than a JSON
// object, so the callers may use object access on what it returns.
Json readPresetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PlainException(
            QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + file.errorString());
    }
    // The limit is inclusive: 16777216 bytes pass and one more is refused. The read below is
    // capped too, so a file that grows after this test cannot take more memory.
    if (file.size() > UserPresetFileUpgrader::kMaxFileSize) {
        throw PlainException(QStringLiteral("File too large: ") + path);
    }
    Json json = parseJson(file.read(UserPresetFileUpgrader::kMaxFileSize));
    if (!json.is_object()) {
        throw FormatException(QStringLiteral("Not a JSON object: ") + path);
    }
    return json;
}

// Anything but an integer version of at least 2 inside a "meta" object counts as old, so a missing
// "meta", the text "2" and the number 2.0 all lead to an upgrade. A file marked 3 counts as
// current and is left alone.
bool isCurrentFormat(const Json& document)
{
    const auto meta = document.find("meta");
    if (meta == document.end() || !meta->is_object()) {
        return false;
    }
    const auto version = meta->find("version");
    // The type test has to come before get(), which would throw on a text value.
    return version != meta->end() && version->is_number_integer()
        && version->get<std::int64_t>() >= kCurrentVersion;
}

void writePresetFile(const QString& path, const Json& document)
{
    // QSaveFile replaces the file in one step (also on Windows) or leaves it untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw PlainException(
            QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
    const QByteArray text = dumpJson(document);
    // commit() runs only after the whole text was accepted. If either part fails, the QSaveFile is
    // destroyed uncommitted and the original file remains.
    if (file.write(text) != text.size() || !file.commit()) {
        throw PlainException(
            QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString());
    }
}

} // namespace

QString UserPresetFileUpgradeResult::toString() const
{
    return QStringLiteral("upgraded: %1, skipped: %2, failed: %3")
        .arg(QString::number(upgraded), QString::number(skipped), QString::number(failed));
}

// Both parameters are taken by value, so they live in the coroutine's frame and stay valid across
// each co_await, whatever the caller does with its own copies.
QCoro::Task<UserPresetFileUpgradeResult> UserPresetFileUpgrader::upgradeDirectory(
    QString folder, AliasIdMap aliasIdToProductionCode)
{
    UserPresetFileUpgradeResult result;
    if (!QFileInfo::exists(folder)) {
        log(QStringLiteral("Preset folder %1 does not exist - nothing to upgrade").arg(folder));
        co_return result;
    }
    // The lookup refers to the map in this frame and so needs no copy. With an entry for 7 only,
    // id 7 gives its production code and id 8 gives no value.
    const PresetJsonUpgrader upgrader(
        [&aliasIdToProductionCode](std::int64_t id) -> QCoro::Task<std::optional<QString>> {
            const auto it = aliasIdToProductionCode.find(id);
            co_return it == aliasIdToProductionCode.end() ? std::nullopt : std::optional<QString>(it->second);
        });
    for (const QString& path : DirectoryExtension::getSubFiles(folder)) {
        if (fileExtension(path).toLower() != QLatin1String(".srpreset")) {
            continue;
        }
        const QString name = QFileInfo(path).fileName();
        try {
            Json document = readPresetFile(path);
            if (isCurrentFormat(document)) {
                ++result.skipped;
                continue;
            }
            PresetJsonUpgradeResult upgraded = co_await upgrader.upgrade(std::move(document));
            // Indexing adds a null "meta" when there is none. Null is not an object, so the test
            // below replaces it, and likewise a "meta" of any other type, with an empty object.
            Json& meta = upgraded.json["meta"];
            if (!meta.is_object()) {
                meta = Json::object();
            }
            // The version is set only after the conversion has succeeded and just before writing,
            // so a file that failed does not carry it and is tried again by another run.
            meta["version"] = kCurrentVersion;
            writePresetFile(path, upgraded.json);
            // Counted after the write, which throws on failure, so a file that could not be saved
            // counts as failed only.
            ++result.upgraded;
            // Both texts go in with one arg() call, so a file name that contains "%2" is not
            // itself filled in.
            log(QStringLiteral("Upgraded \"%1\" to preset format v2 (%2)")
                    .arg(name, upgraded.stats.toString()));
        } catch (...) {
            ++result.failed;
            Logger().warning(LogModule::startup,
                QStringLiteral("Could not upgrade \"%1\" - file left unchanged: %2")
                    .arg(name, errorText(std::current_exception())),
                QLatin1String(kLogPrefix));
        }
    }
    log(QStringLiteral("Preset file upgrade in %1 finished - %2").arg(folder, result.toString()));
    co_return result;
}

} // namespace sonorell
