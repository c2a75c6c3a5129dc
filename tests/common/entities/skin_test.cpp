/*
 * Builds one skin and checks that its values come back unchanged and that its alias tags are
 * parsed into key and value pairs. A tag that does not fit the pattern is left out and reported,
 * without failing the skin.
 */
#include "common/entities/skin.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

TEST(SkinTest, KeepsTheAssetsValuesAndParsesTheAliasTags)
{
    // Has to exist before the skin, so that a report made while its tags are parsed is caught.
    ReportedErrors reported;
    const Skin skin({ .id = QStringLiteral("6b1e-skin"),
        .backgroundOpacity = 0.4,
        .assetName = QStringLiteral("ember"),
        .name = QStringLiteral("Ember"),
        .path = QStringLiteral("/content/6b1e-skin"),
        .colors = { SkinColors(QStringLiteral("ff0000"), QStringLiteral("00ff00")) },
        .orrinAssetVariantId = 7,
        .aliasProductionCode = QStringLiteral("SKN-1"),
        .tags = { QStringLiteral("universe=Sea"), QStringLiteral("a=b=c") } });

    EXPECT_EQ(skin.id(), QStringLiteral("6b1e-skin"));
    EXPECT_DOUBLE_EQ(skin.backgroundOpacity(), 0.4);
    EXPECT_EQ(skin.colors(),
        std::vector<SkinColors> { SkinColors(QStringLiteral("ff0000"), QStringLiteral("00ff00")) });
    EXPECT_EQ(skin.tagItemList().asKeyValueList(), QStringList { QStringLiteral("universe=Sea") });
    // The report of the malformed tag names the skin's variant id and name.
    const QStringList texts = reported.texts();
    // Must be an ASSERT, since at(0) below needs an entry. "a=b=c" has a second "=" and so is no
    // single pair.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.at(0).startsWith(QStringLiteral("SRAliasTagHandler: Malformed alias tag: a=b=c")))
        << texts.at(0).toStdString();
    EXPECT_TRUE(texts.at(0).endsWith(QStringLiteral("AvId:7 Data:Ember"))) << texts.at(0).toStdString();
}
