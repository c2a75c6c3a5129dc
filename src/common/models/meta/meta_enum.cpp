#include "common/models/meta/meta_enum.h"

namespace sonorell {

QString asString(DocumentType value)
{
    switch (value) {
    case DocumentType::asset:
        return QStringLiteral("asset");
    }
    return QString();
}

QString asString(AssetType value)
{
    // The texts are the value names, so the enumeration's own name table gives them.
    return enumNameTable(value).valueName(static_cast<int>(value));
}

QString asString(MetaSubType value) { return enumNameTable(value).valueName(static_cast<int>(value)); }

namespace MetaFormatVersion {

QString unsupportedMetaTypeMessage(const std::optional<QString>& type)
{
    return QStringLiteral("Unsupported metaType %1 for meta asset version 2.").arg(type.value_or(QStringLiteral("null")));
}

QString unknownVersionMessage(std::optional<int> version)
{
    return QStringLiteral("Unknown meta asset version: ")
        + (version ? QString::number(*version) : QStringLiteral("null"));
}

} // namespace MetaFormatVersion

} // namespace sonorell
