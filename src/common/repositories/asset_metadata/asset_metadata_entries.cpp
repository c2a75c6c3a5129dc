/*
 * Words and logs the alias problems that fromSlots meets while it builds entries; the slot
 * concerned is skipped there and the rest go on.
 */
#include "common/repositories/asset_metadata/asset_metadata_entries.h"

namespace sonorell::AssetMetadataEntries {

// A missing name is shown as "null", while an empty one stays empty.
QString slotName(const std::optional<QString>& displayName)
{
    return displayName.value_or(QStringLiteral("null"));
}

void logMissingAlias(const SlotLog& log, const QString& code, const std::optional<QString>& displayName)
{
    QString text = QStringLiteral("Cannot find Alias [") + code + QLatin1Char(']');
    if (log.slotNameInWarning) {
        text += QStringLiteral(" - ") + slotName(displayName);
    }
    Logger().at(log.typeName).when(QString::fromUtf8(log.function)).level(Level::warning).log(text);
}

// Logged as an error, not a warning, and names the slot whatever slotNameInWarning says.
void logMissingVariant(const SlotLog& log, const QString& code, const std::optional<QString>& displayName)
{
    Logger()
        .at(log.typeName)
        .when(QString::fromUtf8(log.function))
        .level(Level::error)
        .log(QStringLiteral("No asset variant for alias [") + code + QStringLiteral("] - ")
            + slotName(displayName));
}

} // namespace sonorell::AssetMetadataEntries
