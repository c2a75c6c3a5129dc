#include "common/models/preset_data/preset_data_factory.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/alias_tag_handling/sr_alias_tag.h"
#include "common/utils/alias_tag_handling/sr_category.h"
#include "common/utils/file/file_system_error.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

QByteArray readPresetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw fileSystemError(
            QStringLiteral("Cannot open file (") + file.errorString() + QLatin1Char(')'), path);
    }
    constexpr qint64 kMax = PresetDataFactory::kMaxFileSize;
    const auto tooLarge
        = [&] { return fileSystemError(QStringLiteral("File is larger than %1 bytes").arg(kMax), path); };
    if (file.size() > kMax) {
        throw tooLarge();
    }
    // One byte past the cap: a file that grew after the size check is refused too.
    const QByteArray bytes = file.read(kMax + 1);
    if (bytes.size() > kMax) {
        throw tooLarge();
    }
    if (file.error() != QFileDevice::NoError) {
        throw fileSystemError(
            QStringLiteral("Cannot read file (") + file.errorString() + QLatin1Char(')'), path);
    }
    return bytes;
}

} // namespace

QCoro::Task<PresetData> PresetDataFactory::fromFactoryPreset(QString path)
{
    const Json document = parseJson(readPresetFile(path));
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
