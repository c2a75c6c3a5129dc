/*
 * Checks what a preset derives from its data and tags, and how changed copies of it are made. A
 * preset combines a PresetData with an optional stored universe; without the stored one, the
 * universe is built from the tags. Lookups of a missing tag do not throw but leave a report, which
 * the fixture collects for each test. Because equality looks at the data alone, the copy tests
 * check the stored universe separately.
 */
#include "common/entities/preset.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Both texts end in the preset's display name, so they hold only for presets named "Harbour", as
// presetData() makes them.
const QString kMissingCategory
    = QStringLiteral("SRAliasTagHandler: Tag not found: SRAliasTag.category DiagnosticData:  Data:Harbour");
const QString kMissingUniverse
    = QStringLiteral("SRAliasTagHandler: Tag not found: SRAliasTag.universe DiagnosticData:  Data:Harbour");

// The id is written in capitals so that the lower-casing done by overWriteWith() can be seen. Tags
// and specials are parameters because the tests vary them; the other fields have fixed values
// which the copy tests compare against.
PresetData presetData(QStringList tags, std::vector<SpecialConfigRef> specials = {})
{
    return PresetData({ .id = UuidValue(QStringLiteral("5B0C9A10-1D2E-11EF-9A3B-0242AC120002")),
        .aliasProductionCode = QStringLiteral("PRE-1"),
        .defaultLocalButtonInt = 2,
        .soundPanelName = QStringLiteral("Noises"),
        .defaultDisplayName = QStringLiteral("Harbour"),
        .locals = { LocalConfig(QStringLiteral("L-1"), 0) },
        .globals = { GlobalConfig(QStringLiteral("G-1")) },
        .sounds = { SoundConfig(QStringLiteral("S-1"), 3) },
        .scenes = {},
        .specials = std::move(specials),
        .tags = std::move(tags) });
}

// The tag comes from the caller and the display name is "Stored", so a test can tell this universe
// from one derived from tags, where both have the same text.
Universe storedUniverse(const QString& tag)
{
    return Universe({ .id = UuidValue(QStringLiteral("uni-1")),
        .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
        .defaultDisplayName = QStringLiteral("Stored") });
}

class PresetTest : public ::testing::Test {
protected:
    // A new collector for each test, so reports from one test do not show up in the next.
    ReportedErrors reported;
};

} // namespace

TEST_F(PresetTest, IsFactoryByTheCapitalisedCategory)
{
    struct Case {
        QStringList tags;
        bool factory;
        QStringList reports;
    };
    // The category is compared after its case is evened out, so "fACTORY" counts as "Factory". The
    // whole value must match, which is why "Factory preset" does not. A missing category answers
    // false and leaves a report.
    const Case cases[] = {
        { { "category=Factory", "universe=Sea" }, true, {} },
        { { "category=fACTORY", "universe=Sea" }, true, {} },
        { { "category=User", "universe=Sea" }, false, {} },
        { { "category=Factory preset", "universe=Sea" }, false, {} },
        { { "universe=Sea" }, false, { kMissingCategory } },
    };
    for (const Case& c : cases) {
        const Preset preset(presetData(c.tags));
        // Taken after the preset is built and before the call, because reports pile up over the
        // cases. Cutting off the first before.size() entries leaves just what isFactory() itself
        // reported.
        const QStringList before = reported.texts();
        EXPECT_EQ(preset.isFactory(), c.factory) << c.tags.join(',').toStdString();
        EXPECT_EQ(
            reported.texts().mid(before.size()).join('|').toStdString(), c.reports.join('|').toStdString())
            << c.tags.join(',').toStdString();
    }
}

TEST_F(PresetTest, UniverseIsTheStoredOneElseMadeFromTheTags)
{
    // The tags say "Sea" and the stored universe says "Land", so the answer shows which source
    // wins.
    const Preset stored(presetData({ "universe=Sea" }), storedUniverse(QStringLiteral("Land")));
    EXPECT_EQ(stored.universe().tag(), QStringLiteral("Land"));
    EXPECT_EQ(stored.universe().defaultDisplayName(), QStringLiteral("Stored"));

    // A derived universe takes tag and display name from the "universe" tag, carries over the
    // preset's whole tag list and has no id.
    const Universe derived = Preset(presetData({ "category=User", "universe=Sea" })).universe();
    EXPECT_EQ(derived.tag(), QStringLiteral("Sea"));
    EXPECT_EQ(derived.defaultDisplayName(), QStringLiteral("Sea"));
    EXPECT_EQ(derived.tagsAsStrings(), (QStringList { "category=User", "universe=Sea" }));
    EXPECT_FALSE(derived.id().has_value());
    EXPECT_TRUE(reported.texts().isEmpty());

    // Without a "universe" tag there is still a universe, but with no tag and no name, and the gap
    // is reported. This case comes last because the check above expects no reports so far.
    const Universe none = Preset(presetData({ "category=User" })).universe();
    EXPECT_FALSE(none.tag().has_value());
    EXPECT_FALSE(none.defaultDisplayName().has_value());
    EXPECT_EQ(reported.texts().join('|').toStdString(), kMissingUniverse.toStdString());
}

TEST_F(PresetTest, CombatMusicIsTheFirstSpecialOfItsKind)
{
    const auto win = std::make_shared<const SpecialConfig>(QStringLiteral("WIN-1"), SpecialType::winCombat);
    const auto laterWin
        = std::make_shared<const SpecialConfig>(QStringLiteral("WIN-2"), SpecialType::winCombat);
    // Two specials of the same kind, so the order in the list decides. The comparison below is
    // between pointers: the preset hands out the very object it was given, and nullptr for a kind
    // it lacks.
    const Preset preset(presetData({}, { win, laterWin }));
    EXPECT_EQ(preset.winCombat(), win);
    EXPECT_EQ(preset.loseCombat(), nullptr);
}

TEST_F(PresetTest, EqualByDataAlone)
{
    const PresetData data = presetData({ "universe=Sea" });
    EXPECT_EQ(Preset(data, storedUniverse(QStringLiteral("Land"))), Preset(data));
    EXPECT_NE(Preset(data), Preset(data.copyWith({ .defaultDisplayName = QStringLiteral("Other") })));
}

TEST_F(PresetTest, CopyWithReplacesWhatIsGivenAndKeepsTheUniverse)
{
    const Preset preset(
        presetData({ "category=User", "universe=Sea" }), storedUniverse(QStringLiteral("Land")));

    // newPresetName ends up as the display name in the data. Fields left out of the argument, such
    // as sounds, globals, id and tags, keep their values.
    const Preset renamed = preset.copyWith({ .defaultLocalButtonInt = 5,
        .locals = std::vector<LocalConfig> { LocalConfig(QStringLiteral("L-9"), 8) },
        .newPresetName = QStringLiteral("Tavern"),
        .soundPanelName = QStringLiteral("Clatter") });
    EXPECT_EQ(renamed.data().defaultDisplayName(), QStringLiteral("Tavern"));
    EXPECT_EQ(renamed.data().defaultLocalButtonInt(), 5);
    EXPECT_EQ(renamed.data().soundPanelName(), QStringLiteral("Clatter"));
    EXPECT_EQ(renamed.data().locals(), std::vector<LocalConfig> { LocalConfig(QStringLiteral("L-9"), 8) });
    EXPECT_EQ(renamed.data().sounds(), preset.data().sounds());
    EXPECT_EQ(renamed.data().globals(), preset.data().globals());
    EXPECT_EQ(renamed.data().uuid(), preset.data().uuid());
    EXPECT_EQ(renamed.data().tags().asKeyValueList(), preset.data().tags().asKeyValueList());
    EXPECT_EQ(renamed.storedUniverse()->tag(), QStringLiteral("Land"));
    EXPECT_EQ(preset.copyWith({}), preset);

    // With data given every other argument is ignored.
    const PresetData other
        = presetData({ "universe=Sea" }).copyWith({ .defaultDisplayName = QStringLiteral("X") });
    // The data passed in replaces the old data whole, so neither the given id nor the new name is
    // applied to it. The stored universe is not part of the data and stays "Land".
    const Preset replaced = preset.copyWith({ .data = other,
        .id = UuidValue(QStringLiteral("ignored")),
        .newPresetName = QStringLiteral("ignored") });
    EXPECT_EQ(replaced.data(), other);
    EXPECT_EQ(replaced.data().uuid(), other.uuid());
    EXPECT_EQ(replaced.storedUniverse()->tag(), QStringLiteral("Land"));
}

TEST_F(PresetTest, OverWriteWithTakesTheOthersContentUnderThisIdInLowerCase)
{
    const Preset target(presetData({ "universe=Sea" }));
    const Preset source(presetData({ "universe=Sea" })
                            .copyWith({ .defaultDisplayName = QStringLiteral("Tavern"),
                                .id = UuidValue(QStringLiteral("other-id")) }),
        storedUniverse(QStringLiteral("Land")));
    // The target has no stored universe, so "Land" in the result can only come from the source.
    // Just the id is the target's: "5B0C..." turns into "5b0c...", while the source's "other-id"
    // is dropped.
    const Preset result = target.overWriteWith(source);
    EXPECT_EQ(result.data().uuid(), UuidValue(QStringLiteral("5b0c9a10-1d2e-11ef-9a3b-0242ac120002")));
    EXPECT_EQ(result.data().defaultDisplayName(), QStringLiteral("Tavern"));
    EXPECT_EQ(result.storedUniverse()->tag(), QStringLiteral("Land"));
}

TEST_F(PresetTest, TextNamesTheIdentity)
{
    // Values that are not set are written as "null" inside the braces, and the id keeps its
    // capitals here.
    EXPECT_EQ(Preset(presetData({})).toString(),
        QStringLiteral("Preset aliasProductionCode:{PRE-1}, assetVariantId:{null}, "
                       "orrinAssetVariantProductionCode:{null}, defaultDisplayName:{Harbour}, "
                       "id:{5B0C9A10-1D2E-11EF-9A3B-0242AC120002}"));
}
