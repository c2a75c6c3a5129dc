/*
 * Turns a package's preset file into a factory preset: a size-capped read, a parse, PresetData's
 * document reader, then a copy with new tags.
 */
#include "common/models/preset_data/preset_data_factory.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_category.h"
#include "common/utils/file/capped_file.h"

#include <nlohmann/json.hpp>

namespace sonorell {

// Nothing in the body is awaited, so the read and the parse finish before the caller gets the
// task.
QCoro::Task<PresetData> PresetDataFactory::fromFactoryPreset(QString path)
{
    const Json document = parseJson(CappedFile::read(path, kMaxFileSize));
    // Checked before fromJson, so a wrong top level surfaces as this FormatException and not as
    // fromJson's SRWrappedException.
    if (!document.is_object()) {
        throw FormatException(
            QStringLiteral("A preset file holds one JSON object, found ") + jsonFoundTypeName(document));
    }
    PresetData::Changes changes;
    changes.tagsAsStringList
        = QStringList { createKeyValueString(SRAliasTag::category, categoryText(SRCategory::factory)) };
    co_return PresetData::fromJson(document).copyWith(changes);
}

} // namespace sonorell
