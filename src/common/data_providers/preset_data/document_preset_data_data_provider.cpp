/*
 * Writes presets as JSON files whose names are built from their ids. Each operation first turns
 * the id into a file name, which rejects an unsuitable id, and then asks the file manager about
 * that name. Creating and updating share one write path, which encodes the preset, resolves the
 * full path and replaces the file.
 */
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"

#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/models/meta/preset_metadata_block.h"
#include "common/utils/safe_path.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

// The id becomes a file name; only a plain asset id may.
QString presetFileName(const QString& id)
{
    SafePath::requireAssetId(id);
    return id + QStringLiteral(".srpreset");
}

[[noreturn]] void failWrite(const QString& path, const QString& reason)
{
    throw FileSystemException(
        QStringLiteral("Write failed: ") + path + QStringLiteral(" (") + reason + QLatin1Char(')'));
}

void writeWhole(const QString& path, const QByteArray& content)
{
    // QSaveFile does not create missing folders, so the folder must exist before the open. mkpath
    // also succeeds when it is already there.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        failWrite(path, QStringLiteral("cannot create its folder"));
    }
    QSaveFile file(path);
    // The order matters: a failed open or a short write skips commit(), and the uncommitted
    // temporary is then discarded with the old file left in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        failWrite(path, file.errorString());
    }
}

} // namespace

DocumentPresetDataDataProvider::DocumentPresetDataDataProvider(
    std::shared_ptr<IUserPresetFileManager> fileManager)
    : m_fileManager(std::move(fileManager))
{
}

QByteArray DocumentPresetDataDataProvider::encode(const PresetData& presetData)
{
    // The meta block is made afresh with the current version on each encoding, not taken from the
    // preset.
    const Json document
        = presetData.toJsonWithMeta(PresetMetadataBlock(PresetMetadataBlock::kCurrentVersion));
    return dumpJson(document);
}

QCoro::Task<void> DocumentPresetDataDataProvider::create(QString id, PresetData presetData)
{
    co_await write(presetFileName(id), presetData);
}

QCoro::Task<void> DocumentPresetDataDataProvider::update(QString id, PresetData presetData)
{
    const QString fileName = presetFileName(id);
    const bool exists = co_await m_fileManager->existsFile(fileName);
    if (exists) {
        co_await write(fileName, presetData);
    }
}

// The preset is taken by reference, so a caller must keep it alive until the task ends. create and
// update do so by awaiting the task while their own copy sits in their coroutine frame.
QCoro::Task<void> DocumentPresetDataDataProvider::write(QString fileName, const PresetData& presetData)
{
    // Encoding comes first, so a preset that fails to encode throws before a path is resolved or a
    // folder made.
    const QByteArray content = encode(presetData);
    // The file manager resolves the name inside the presets folder; the file itself is written
    // through a temporary beside it, so a failure never leaves an empty or half-written preset.
    const QString path = co_await m_fileManager->getFile(fileName);
    writeWhole(path, content);
}

QCoro::Task<void> DocumentPresetDataDataProvider::deletePreset(QString id)
{
    const QString fileName = presetFileName(id);
    const bool exists = co_await m_fileManager->existsFile(fileName);
    if (exists) {
        co_await m_fileManager->deletePath(fileName);
    }
}

} // namespace sonorell
