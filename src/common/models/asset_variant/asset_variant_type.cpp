/*
 * Translates between asset variant kinds and the back end's words for them. One table holds the
 * words, and a lower-case copy derived from it serves parsing, so a new kind needs a single new
 * entry. Both directions search from the first entry to the last.
 */
#include "common/models/asset_variant/asset_variant_type.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <QList>
#include <QPair>

namespace sonorell::AssetVariantTypes {

namespace {

using TextTable = QList<QPair<AssetVariantType, QString>>;

// The two marker values are left out on purpose: this is what makes displayName() throw for them.
const TextTable& displayNames()
{
    static const TextTable table { { AssetVariantType::unknown, QStringLiteral("Asset") },
        { AssetVariantType::local, QStringLiteral("Location") },
        { AssetVariantType::global, QStringLiteral("Global") },
        { AssetVariantType::music, QStringLiteral("Music") },
        { AssetVariantType::sound, QStringLiteral("Sound") },
        { AssetVariantType::preset, QStringLiteral("Preset") },
        { AssetVariantType::skin, QStringLiteral("Skin") },
        { AssetVariantType::meta, QStringLiteral("Metadata") },
        { AssetVariantType::srmap, QStringLiteral("SRMap") },
        { AssetVariantType::srconfig, QStringLiteral("SRConfig") },
        { AssetVariantType::universe, QStringLiteral("Universe") } };
    return table;
}

const TextTable& lowerCaseDisplayNames()
{
    // The lambda runs once, on first use, and keeps each kind next to its lower-cased word.
    static const TextTable table = [] {
        TextTable lower;
        for (const auto& [type, name] : displayNames()) {
            lower.append({ type, name.toLower() });
        }
        return lower;
    }();
    return table;
}

} // namespace

std::optional<AssetVariantType> tryParse(const QString& text)
{
    const QString lower = text.toLower();
    for (const auto& [type, name] : lowerCaseDisplayNames()) {
        if (name == lower) {
            return type;
        }
    }
    // Gets the original text and not the lower-cased one, because the enum's text form must match
    // exactly. "LOCATION" is found in the table above; "AssetVariantType.local" is found only
    // here.
    return EnumParsing::tryParse(enumValues<AssetVariantType>(), text);
}

QString displayName(AssetVariantType type)
{
    for (const auto& [candidate, name] : displayNames()) {
        if (candidate == type) {
            return name;
        }
    }
    throw ArgumentError(enumText(type) + QStringLiteral(" has no display name"));
}

} // namespace sonorell::AssetVariantTypes
