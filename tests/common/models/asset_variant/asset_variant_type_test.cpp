/*
 * Checks how variant types are turned into texts and back, and the text form of a variant. Parsing
 * is tested with a table of accepted and refused texts, then each display name is fed back into
 * the parser. The last test uses Universe as a concrete variant.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/models/asset_variant/asset_variant_type.h"
#include "common/models/universe/universe.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sonorell;

TEST(AssetVariantType, TryParseTakesBackEndTextsInAnyCaseThenTheExactTextForm)
{
    using T = AssetVariantType;
    // Back-end texts match in any case, but the enum's text form must match exactly: "LOCATION"
    // gives local, while "assetvarianttype.music" gives none. A bare enumerator name such as
    // "local" is refused, and a trailing space is not trimmed.
    const std::vector<std::pair<QString, std::optional<T>>> cases {
        { "Asset", T::unknown },
        { "Location", T::local },
        { "location", T::local },
        { "LOCATION", T::local },
        { "Global", T::global },
        { "Music", T::music },
        { "Sound", T::sound },
        { "Preset", T::preset },
        { "Skin", T::skin },
        { "Metadata", T::meta },
        { "SRMap", T::srmap },
        { "srconfig", T::srconfig },
        { "Universe", T::universe },
        { "AssetVariantType.music", T::music },
        { "AssetVariantType.local", T::local },
        { "assetvarianttype.music", std::nullopt },
        { "local", std::nullopt },
        { "meta", std::nullopt },
        { "", std::nullopt },
        { "Location ", std::nullopt },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(AssetVariantTypes::tryParse(text), expected) << text.toStdString();
    }
}

TEST(AssetVariantType, DisplayNamesRoundTripAndMarkersHaveNone)
{
    QStringList names;
    for (const AssetVariantType type : enumValues<AssetVariantType>()) {
        // The two range markers are enumerators too, so enumValues yields them. They must be
        // skipped before the name is asked for below, because displayName throws for them.
        if (type == AssetVariantType::BEGIN_META_SUB_TYPES || type == AssetVariantType::END_META_SUB_TYPES) {
            EXPECT_THROW(AssetVariantTypes::displayName(type), ArgumentError);
            continue;
        }
        names << AssetVariantTypes::displayName(type);
        EXPECT_EQ(AssetVariantTypes::tryParse(names.last()), type);
    }
    // The list is compared in order, so reordering the enumerators as well as renaming one changes
    // the result.
    EXPECT_EQ(names,
        (QStringList { "Asset", "Location", "Global", "Music", "Sound", "Preset", "Skin", "Metadata", "SRMap",
            "SRConfig", "Universe" }));
    EXPECT_EQ(enumText(AssetVariantType::srconfig), QStringLiteral("AssetVariantType.srconfig"));
}

TEST(AssetVariant, TextFormShowsNullForWhatIsAbsent)
{
    const Universe full({ .id = UuidValue(QStringLiteral("6f1c")),
        .orrinAssetVariantId = 7,
        .orrinAssetVariantHash = QStringLiteral("h"),
        .productionCode = QStringLiteral("pc") });
    EXPECT_EQ(full.toString(), QStringLiteral("{ AVId:7, PC:pc, hash: h, uuid: 6f1c }"));
    EXPECT_EQ(Universe().toString(), QStringLiteral("{ AVId:null, PC:null, hash: null, uuid: null }"));
}
