/*
 * Checks the text lines built for an alias: its name, its kind and, in developer mode, a line of
 * technical data. Size and kind come from a catalogue service that may be absent, not yet loaded
 * or loaded, and a kind set on the model itself goes first. The last part compares the lines shown
 * by a widget with those the builder returns directly, both fed by the same service.
 */
#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/models/alias/alias_model.h"
#include "common/utils/util.h"
#include "common/widgets/alias/alias_item_text_list_builder.h"
#include "common/widgets/alias/alias_model_widget.h"
#include "support/developer_mode.h"

#include <QLabel>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// The variant id is the alias id plus 100, so alias 5 appears as AVId 105 in the developer line.
// Without a kind the model leaves that answer to the catalogue.
AliasModel model(qint64 id, const QString& code, std::optional<QString> kind = std::nullopt)
{
    return AliasModel({ .orrinAliasId = id,
        .name = QStringLiteral("Alias ") + code,
        .tags = { QStringLiteral("aliasProductionCode=") + code, QStringLiteral("mood=calm") },
        .orrinAssetVariantId = id + 100,
        .assetTypeAsString = std::move(kind) });
}

// Drops colour and font size, for comparisons that are about the wording alone.
QStringList textsOf(const QList<AliasTextLine>& lines)
{
    QStringList texts;
    for (const AliasTextLine& line : lines) {
        texts << line.text;
    }
    return texts;
}

class AliasDisplayTest : public CatalogueTest { };

} // namespace

// Both limits belong to the smaller unit: 1024 is still bytes and 1048576 still kilobytes. Values
// are rounded to two decimals and keep at least one, so 1025 / 1024 = 1.001 gives 1.0 and 1059061
// / 1048576 = 1.00999 gives 1.01.
TEST(AliasSizeTextTest, BytesUpToOneKilobyteThenKilobytesUpToOneMegabyte)
{
    const QList<std::pair<qint64, QString>> cases { { 0, "0 Bytes" }, { 1024, "1024 Bytes" },
        { 1025, "1.0 KB" }, { 1280, "1.25 KB" }, { 1048576, "1024.0 KB" }, { 1048577, "1.0 MB" },
        { 1572864, "1.5 MB" }, { 2097152, "2.0 MB" }, { 1059061, "1.01 MB" } };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(AliasItemTextListBuilder::sizeText(bytes), text) << bytes;
    }
}

TEST_F(AliasDisplayTest, WithoutCatalogueDataSizesAreZeroAndKindsFallBack)
{
    const DeveloperMode developer(true);
    // A service that has not fetched yet, and none at all.
    for (const auto& metadataService : { std::shared_ptr<IOrrinAssetMetadataService>(metadata),
             std::shared_ptr<IOrrinAssetMetadataService>() }) {
        const AliasItemTextListBuilder builder(metadataService);
        const QList<AliasTextLine> unknown = builder.getTextList(model(5, QStringLiteral("MUS_5")));
        // An unknown kind leaves an empty second line instead of dropping it, so the developer
        // line stays third.
        EXPECT_EQ(textsOf(unknown),
            (QStringList { "Alias MUS_5", "",
                "[APC: MUS_5, AVId: 105, Size: 0 Bytes, Tags:{aliasProductionCode=MUS_5, mood=calm}]" }));
        EXPECT_EQ(unknown[1].color, AliasItemTextListBuilder::kindColor(AssetVariantType::unknown));
        const QList<AliasTextLine> own
            = builder.getTextList(model(5, QStringLiteral("MUS_5"), QStringLiteral("Sound")));
        EXPECT_EQ(own[1], (AliasTextLine { "Sound", QColor::fromRgba(0xFF9C27B0), 12 }));
    }
}

TEST_F(AliasDisplayTest, TheCatalogueGivesSizeAndKindUnlessTheModelHasItsOwn)
{
    // One byte over a megabyte, so the developer line below must switch to 1.0 MB.
    CatalogueAlias music { 5, { QStringLiteral("aliasProductionCode=MUS_5") }, "Music" };
    music.size = 1048577;
    Catalogue catalogue;
    catalogue.add(music);
    serve(catalogue);
    // The fetch has to end before the builder is asked, or the size would be 0 Bytes and the kind
    // unknown, as in the test above.
    waitForTask(metadata->updateData());
    const AliasItemTextListBuilder builder(metadata);

    {
        const DeveloperMode developer(false);
        const QList<AliasTextLine> lines = builder.getTextList(model(5, QStringLiteral("MUS_5")));
        EXPECT_EQ(lines,
            (QList<AliasTextLine> {
                { "Alias MUS_5", Qt::white, 16 }, { "Music", QColor::fromRgba(0xFFFF9800), 12 } }));
        // The model says Location while the catalogue says Music for the same id, and the model's
        // kind wins.
        EXPECT_EQ(builder.kindOf(model(5, QStringLiteral("MUS_5"), QStringLiteral("Location"))),
            AssetVariantType::local);
        // An id the catalogue does not hold.
        EXPECT_EQ(builder.kindOf(model(6, QStringLiteral("X_6"))), AssetVariantType::unknown);
    }
    const DeveloperMode developer(true);
    const QList<AliasTextLine> lines = builder.getTextList(model(5, QStringLiteral("MUS_5")));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].text,
        QStringLiteral("[APC: MUS_5, AVId: 105, Size: 1.0 MB, Tags:{aliasProductionCode=MUS_5, mood=calm}]"));
    EXPECT_EQ(lines[2].color.alphaF(), 0.6F);

    // The service locator's catalogue is the widgets' default.
    ServiceLocator::instance().registerSingleton<IOrrinAssetMetadataService>(metadata);
    // Built after the registration above because it is handed no service. Developer mode is still
    // on here, so all three lines are expected.
    AliasWidget widget(Alias(model(5, QStringLiteral("MUS_5"))));
    EXPECT_EQ(widget.modelWidget()->lineTexts(), textsOf(lines));
    // Followed by an empty line of its own.
    EXPECT_EQ(widget.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 1);
}
