// The ordering, filtering and grouping rules that the slot catalogues and the two lists share.
#include "features/soundboard/utils/catalog_rules.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace sonorell::tests {
namespace {

// An alias of a name with tags; "universe=" and "displayPriority=" only when given.
Alias alias(const QString& name, std::optional<QString> universe = std::nullopt,
    std::optional<QString> priority = std::nullopt, const QString& comment = QString())
{
    // Each alias made here has at least this tag, which sets it apart from one with no tags at all
    // when priorities are read. catalogueIndexOf() finds aliases by the code in it, PC- plus the
    // name.
    QStringList tags { QStringLiteral("aliasProductionCode=PC-") + name };
    if (universe) {
        tags << QStringLiteral("universe=") + *universe;
    }
    if (priority) {
        tags << QStringLiteral("displayPriority=") + *priority;
    }
    return Alias(AliasModel({ .name = name, .comment = comment, .tags = tags }));
}

QStringList names(const std::vector<Alias>& aliases)
{
    QStringList result;
    for (const Alias& shown : aliases) {
        result << shown.aliasModel().name();
    }
    return result;
}

TEST(CatalogRulesTest, NameOrderSearchAndUniverseFilter)
{
    const QString sea = QStringLiteral("Sea");
    const std::vector<Alias> byName = CatalogRules::sortedByName(
        std::vector<Alias> { alias(QStringLiteral("harbour"), sea), alias(QStringLiteral("Zephyr"), sea),
            alias(QStringLiteral("attic"), sea, std::nullopt, QStringLiteral("zephyr")),
            alias(QStringLiteral("Bog"), QStringLiteral("Land")), alias(QStringLiteral("Nowhere")) });
    // Code units: capitals before small letters.
    EXPECT_EQ(names(byName),
        (QStringList { QStringLiteral("Bog"), QStringLiteral("Nowhere"), QStringLiteral("Zephyr"),
            QStringLiteral("attic"), QStringLiteral("harbour") }));

    struct Case {
        QString search;
        std::optional<QString> universe;
        QStringList shown;
    };
    // The search and the universe apply together: "o" is also in Nowhere, but under Land just Bog
    // remains. Within the result the name order of the input is kept.
    const std::vector<Case> cases {
        { QString(), sea, { QStringLiteral("Zephyr"), QStringLiteral("attic"), QStringLiteral("harbour") } },
        // Case-insensitive, on the name only (attic's comment says zephyr).
        { QStringLiteral("zEP"), sea, { QStringLiteral("Zephyr") } },
        { QStringLiteral("o"), QStringLiteral("Land"), { QStringLiteral("Bog") } },
        // A universe without a tag keeps the aliases without one.
        { QString(), std::nullopt, { QStringLiteral("Nowhere") } },
    };
    for (const Case& c : cases) {
        // The false leaves out aliases of other universes; with true, as in the next test, they
        // follow after the chosen one's own.
        EXPECT_EQ(names(CatalogRules::displayedRows(byName, c.universe, c.search, false)), c.shown)
            << c.search.toStdString();
    }
}

TEST(CatalogRulesTest, UniverseGroupsHeadingsAndCatalogueIndex)
{
    const QString sea = QStringLiteral("Sea");
    const std::vector<Alias> byName = CatalogRules::sortedByName(std::vector<Alias> {
        alias(QStringLiteral("b-sea"), sea, QStringLiteral("1")),
        alias(QStringLiteral("a-sea"), sea, QStringLiteral("1")),
        alias(QStringLiteral("moon"), QStringLiteral("Moon"), QStringLiteral("50")),
        alias(QStringLiteral("land"), QStringLiteral("Land"), QStringLiteral("5")),
        alias(QStringLiteral("fog"), QStringLiteral("Fog"), QStringLiteral("5")),
        alias(QStringLiteral("bad"), QStringLiteral("Bad"), QStringLiteral("high")),
        alias(QStringLiteral("plain"), QStringLiteral("Plain")),
        alias(QStringLiteral("loose")),
        Alias(AliasModel({ .name = QStringLiteral("bare") })),
    });
    // Higher numbers come first: after the Sea rows follow 50, 5, 5, 0 and then the three at -99,
    // where the missing tag comes before Bad and Plain. The two Sea rows tie in priority and tag
    // and stay in name order.
    const std::vector<Alias> rows = CatalogRules::displayedRows(byName, sea, QString(), true);
    // Own universe first though the moon ranks higher; equal priorities by tag; -99 for a missing
    // or unreadable priority; 0 for an alias with no tags at all; a missing tag sorts as "".
    EXPECT_EQ(names(rows),
        (QStringList { QStringLiteral("a-sea"), QStringLiteral("b-sea"), QStringLiteral("moon"),
            QStringLiteral("fog"), QStringLiteral("land"), QStringLiteral("bare"), QStringLiteral("loose"),
            QStringLiteral("bad"), QStringLiteral("plain") }));
    // bare has no tags, loose has just its code tag, and bad has the unreadable text "high". The
    // row numbers used here depend on the order checked above.
    EXPECT_EQ(CatalogRules::universeDisplayPriority(rows[5]), 0);
    EXPECT_EQ(CatalogRules::universeDisplayPriority(rows[6]), -99);
    EXPECT_EQ(CatalogRules::universeDisplayPriority(rows[7]), -99);

    QStringList headings;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A heading belongs to the first row of a run with the same universe. bare and loose both
        // lack one and share Unknown, as the two Sea rows share theirs, so nine rows give seven
        // headings.
        if (CatalogRules::startsGroup(rows, i)) {
            headings << CatalogRules::groupHeading(rows[i]);
        }
    }
    EXPECT_EQ(headings,
        (QStringList { sea, QStringLiteral("Moon"), QStringLiteral("Fog"), QStringLiteral("Land"),
            QStringLiteral("Unknown"), QStringLiteral("Bad"), QStringLiteral("Plain") }));

    // The fourth shown row is "fog", the fifth alias of the name-ordered catalogue.
    EXPECT_EQ(CatalogRules::catalogueIndexOf(byName, rows[3].aliasModel().aliasProductionCode()), 4);
    // By name the catalogue runs a-sea, b-sea, bad, bare, fog; the hyphen sorts before letters,
    // which puts b-sea ahead of bad.
    EXPECT_EQ(names(byName).indexOf(QStringLiteral("fog")), 4);
    // A code that no alias carries gives -1, so the result has to be tested before it is used as
    // an index.
    EXPECT_EQ(CatalogRules::catalogueIndexOf(byName, QStringLiteral("PC-none")), -1);
}

TEST(CatalogRulesTest, MusicRowsKeepUntaggedMusicAndIgnoreCase)
{
    // Cove is dropped because it is tagged Land, while anthem stays although it has no universe;
    // displayedRows() drops such aliases when a universe is chosen and its last argument is false.
    const std::vector<Alias> rows = CatalogRules::musicRows(
        std::vector<Alias> { alias(QStringLiteral("Battle"), QStringLiteral("Sea")),
            alias(QStringLiteral("anthem")), alias(QStringLiteral("Cove"), QStringLiteral("Land")),
            alias(QStringLiteral("calm"), QStringLiteral("Sea")) },
        QStringLiteral("Sea"), QString());
    // By code units Battle would come first; ignoring case puts anthem ahead of it.
    EXPECT_EQ(names(rows),
        (QStringList { QStringLiteral("anthem"), QStringLiteral("Battle"), QStringLiteral("calm") }));
    // The earlier result serves as input; of its three names only calm contains "al" in either
    // case.
    EXPECT_EQ(names(CatalogRules::musicRows(rows, QStringLiteral("Sea"), QStringLiteral("AL"))),
        QStringList { QStringLiteral("calm") });
}

} // namespace
} // namespace sonorell::tests
