/*
 * Installs a factory preset from the install folder by turning its preset file into a record. The
 * preset content comes from the .srpreset file and the production code from the package document.
 * Both are combined in a copy that is written through the data provider as the last step, so a
 * file that cannot be read leaves no record behind.
 */
#include "common/services/content_install_service/import_preset_install_worker.h"

#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/meta/asset_meta_block.h"
#include "common/models/meta/content_document.h"
#include "common/models/preset_data/preset_data_factory.h"
#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_category.h"
#include "common/utils/file/capped_file.h"
#include "common/utils/file/file_extension.h"

#include <algorithm>

namespace sonorell {

ImportPresetInstallWorker::ImportPresetInstallWorker(
    std::shared_ptr<IPresetDataDataProvider> presetDataProvider)
    : m_presetDataProvider(std::move(presetDataProvider))
{
}

QCoro::Task<InstallResult> ImportPresetInstallWorker::install(
    std::shared_ptr<DownloadedInstallCandidate> /*candidate*/, QString /*packageName*/, QString srassetFile,
    QStringList subFiles)
{
    // With several preset files the first in subFiles is used, which is the first in sort order.
    // The iterator stays valid across the co_await because subFiles is a by-value parameter kept
    // in the coroutine frame.
    const auto presetFile = std::find_if(subFiles.cbegin(), subFiles.cend(), &TypeCheck::isSRpreset);
    if (presetFile == subFiles.cend()) {
        throw ContentInstallException(srassetFile, QStringLiteral("The package holds no .srpreset file"));
    }
    const PresetData preset = co_await PresetDataFactory::fromFactoryPreset(*presetFile);
    const std::optional<QString> productionCode
        = AssetMetaBlock::fromJson(ContentDocument::metaBlock(CappedFile::readJsonObject(srassetFile)))
              .productionCode();
    // The tag list is set to a single entry, the factory category.
    PresetData::Changes changes;
    changes.orrinAssetVariantProductionCode = productionCode;
    changes.tagsAsStringList
        = QStringList { createKeyValueString(SRAliasTag::category, categoryText(SRCategory::factory)) };
    const PresetData installed = preset.copyWith(changes);
    // The record is keyed by the preset's own uuid, not by the production code.
    co_await m_presetDataProvider->create(installed.uuid().toString(), installed);
    co_return InstallResult::installed;
}

} // namespace sonorell
