/*
 * Pins down how names for presets and scenes are proposed and checked. Proposals split a wanted
 * name into a stem and a number after "#" and count the names that match the stem, while the
 * checks decide whether a typed name may be saved. The functions under test work on the lists
 * passed to them, so each case is a row of existing names, an input and the expected answer. The
 * rules differ on purpose between the functions in their treatment of case and outer spaces, and
 * the tables keep those differences visible.
 */
#include "common/entities/naming/name_rules.h"

#include "support/qt_printers.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace sonorell::tests {
namespace {

// Each preset gets a fresh random id, so two presets of the same name remain different presets.
// The category tag is what makes one a factory preset.
Preset preset(const QString& name, bool factory = false)
{
    return Preset(PresetData({ .id = UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)),
        .defaultDisplayName = name,
        .tags
        = { QStringLiteral("category=") + (factory ? QStringLiteral("Factory") : QStringLiteral("User")),
            QStringLiteral("universe=Sea") } }));
}

SceneConfigRef scene(const QString& id, const QString& name)
{
    return std::make_shared<const SceneConfig>(UuidValue(id), name, 0, Parameters({}), MicroDateTime());
}

std::vector<Preset> presets(const QStringList& names)
{
    std::vector<Preset> list;
    for (const QString& name : names) {
        list.push_back(preset(name));
    }
    return list;
}

TEST(NameRulesTest, GenerateNameCountsPresetsStartingWithTheStem)
{
    struct Case {
        QStringList names;
        QString base;
        QString expected;
    };
    // The stem is the text before "#" without outer spaces, and the number is the count of names
    // that begin with it. With "Tavern" and "Tavern #1" both names match, which gives "Tavern #2".
    // The number in the base plays no part: "  Forest  #7" with one "Forest" becomes "Forest #1".
    const std::vector<Case> cases = {
        { { "Tavern", "Tavern #1" }, "Tavern", "Tavern #2" },
        { { "Tavern", "Tavern #1" }, "Tavern #2", "Tavern #2" },
        { { "Tavern", "Tavern #2" }, "Tavern", "Tavern #2" },
        { { "Forest" }, "  Forest  #7", "Forest #1" },
        // Case counts, and a count of 0 is still written.
        { { "tavern" }, "Tavern", "Tavern #0" },
        { {}, "Cove", "Cove #0" },
        // An empty stem is a prefix of every name.
        { { "A", "B" }, "#3", " #2" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generateName(presets(c.names), c.base), c.expected) << c.base.toStdString();
    }
}

// The shared preset's proposal: whole stems compared ignoring case, no number without a match.
TEST(NameRulesTest, GenerateUniqueNameCountsEqualStemsIgnoringCase)
{
    // proposalInUse records whether the proposal itself is already taken. The number is a count of
    // matches and not a search for a gap, so "Forest" and "Forest #2" lead to "Forest #2".
    struct Case {
        QStringList names;
        QString name;
        QString expected;
        bool proposalInUse;
    };
    const std::vector<Case> cases = {
        { { "Forest", "Forest #1" }, "Forest", "Forest #2", false },
        { { "Forest", "Forest #2" }, "Forest", "Forest #2", true },
        { { "forest" }, "Forest", "Forest #1", false },
        { { "FOREST #3" }, " Forest # 9", "Forest #1", false },
        // A longer name with the stem in front is another stem.
        { { "Forest Edge" }, "Forest", "Forest", false },
        { {}, "Cove", "Cove", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString proposal = generateUniqueName(c.names, c.name);
        EXPECT_EQ(proposal, c.expected);
        EXPECT_EQ(isNameInUse(c.names, proposal), c.proposalInUse);
    }
    // Outer spaces and case are ignored, but a space inside the name still counts.
    EXPECT_TRUE(isNameInUse({ QStringLiteral("Forest #2") }, QStringLiteral("  forest #2 ")));
    EXPECT_FALSE(isNameInUse({ QStringLiteral("Forest #2") }, QStringLiteral("Forest#2")));
}

TEST(NameRulesTest, PresetNameCheckIsExactAndFindsFactoryNames)
{
    const std::vector<Preset> list
        = { preset("Tavern"), preset("Harbour", true), preset("Cove"), preset("Cove", true) };
    struct Case {
        QString text;
        std::optional<QString> overwrite;
        bool factory;
        bool allowed;
    };
    // Matching is exact, so "Tavern " with a trailing space is a new name and may be saved. Text
    // made of spaces alone matches nothing either, but saving it is refused.
    const std::vector<Case> cases = {
        { "Tavern", "Tavern", false, true },
        { "Tavern ", std::nullopt, false, true },
        { "tavern", std::nullopt, false, true },
        { "Harbour", "Harbour", true, false },
        // A user preset first in the list is the one overwritten, but a factory twin forbids it.
        { "Cove", "Cove", true, false },
        { "   ", std::nullopt, false, false },
        { "", std::nullopt, false, false },
    };
    for (const Case& c : cases) {
        const PresetNameCheck check = checkPresetName(list, c.text);
        SCOPED_TRACE(c.text.toStdString());
        // Must be an ASSERT: the lines below dereference the optional whenever an overwrite is
        // expected.
        ASSERT_EQ(check.presetToOverwrite.has_value(), c.overwrite.has_value());
        if (c.overwrite) {
            EXPECT_EQ(check.presetToOverwrite->data().defaultDisplayName(), *c.overwrite);
            // Only the "Cove" row can fail here. "Harbour" does return a factory preset, which its
            // row expects.
            EXPECT_FALSE(check.presetToOverwrite->isFactory() && c.text == "Cove");
        }
        EXPECT_EQ(check.isFactoryName, c.factory);
        EXPECT_EQ(check.allowsSave(c.text), c.allowed);
    }
}

TEST(NameRulesTest, DefaultSceneNameTakesTheFirstFreeNumberAfterTheCount)
{
    // The search starts at the number of scenes plus one and moves up past taken names. Two scenes
    // start it at 3, "Scene #3" is taken, so the result is 4; the gap at 2 is left unused.
    EXPECT_EQ(defaultSceneName({ scene("1", "Scene #1"), scene("3", "Scene #3") }), "Scene #4");
    EXPECT_EQ(defaultSceneName({ scene("1", "Battle") }), "Scene #2");
    EXPECT_EQ(defaultSceneName({}), "Scene #1");
    EXPECT_EQ(defaultSceneName({ scene("1", "Scene #2"), scene("2", "Scene #3") }), "Scene #4");
}

TEST(NameRulesTest, SceneNameErrors)
{
    const std::vector<SceneConfigRef> scenes = { scene("a", "Battle"), scene("b", "Camp") };
    const QString inUse = QStringLiteral("This name is already in use.");
    const QString inUseByOther = QStringLiteral("This name is already in use by another scene.");
    struct Case {
        SceneNaming naming;
        QString text;
        std::optional<QString> edited;
        QString expected;
    };
    // Outer spaces are dropped before comparing, but case counts, so "battle" is free beside
    // "Battle". Blank text gives no error message. With an edited id, that scene's own name is
    // accepted: "a" may keep "Battle" but not take "Camp". A rename words the clash differently
    // from create and overwrite.
    const std::vector<Case> cases = {
        { SceneNaming::create, "  Battle ", std::nullopt, inUse },
        { SceneNaming::create, "battle", std::nullopt, "" },
        { SceneNaming::create, "   ", std::nullopt, "" },
        { SceneNaming::rename, "Battle", "a", "" },
        { SceneNaming::rename, "Camp", "a", inUseByOther },
        { SceneNaming::overwrite, "Battle", "a", "" },
        { SceneNaming::overwrite, " Camp", "a", inUse },
    };
    for (const Case& c : cases) {
        const std::optional<UuidValue> edited
            = c.edited ? std::optional<UuidValue>(UuidValue(*c.edited)) : std::nullopt;
        EXPECT_EQ(sceneNameError(c.naming, scenes, c.text, edited), c.expected) << c.text.toStdString();
    }
}

} // namespace
} // namespace sonorell::tests
