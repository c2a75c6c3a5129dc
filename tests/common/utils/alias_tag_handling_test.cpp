/*
 * Checks the chain from raw "key=value" tags to typed values. The parser turns a tag list into
 * items, checks the values of registered keys and reports doubtful ones without failing. Lookups
 * and getters then work on the items and fall back to defaults. Each test captures the reported
 * errors, since what is reported, and what is passed over in silence, is part of the expected
 * result. The last tests cover two helpers that stand apart from the item list.
 */
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/alias_tag_handling/alias_production_code_parser.h"
#include "common/utils/alias_tag_handling/map_helper.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_handler.h"
#include "support/reported_errors.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Handed to each parse, so that the reports carry this context and can be compared as whole texts.
const SRAliasTagDiagnosticData kDiagnostics(1, 2, QStringLiteral("ctx"));
const QString kDiagnosticText = QStringLiteral("AliasId:1 AvId:2 Data:ctx");

QString handlerReport(const QString& message)
{
    return QStringLiteral("SRAliasTagHandler: ") + message + QLatin1Char(' ') + kDiagnosticText;
}

// Sends the tags through the shared handler with the fixed diagnostics; nullopt stands for an
// alias that has no tag list.
SRAliasTagItemList parse(std::optional<QStringList> tags)
{
    return SRAliasTagHandler::instance().parseTags(SRTagParserInput(std::move(tags), kDiagnostics));
}

class AliasTagsTest : public ::testing::Test {
protected:
    // Captures the errors reported during one test. Parsing goes through a shared instance, but
    // the counts start afresh with each fixture.
    ReportedErrors reported;
};

} // namespace

// Gives each tag list with the printed items and the exact reports. Malformed tags are dropped,
// while doubtful ones stay in the list and are reported.
TEST_F(AliasTagsTest, ParsingKeepsOrderAndReportsOnlyDoubtfulTags)
{
    struct Case {
        const char* name;
        std::optional<QStringList> tags;
        QString items;
        QStringList reports;
    };
    // In the printed items R marks a registered key and U free text. "Universe" differs in case
    // alone and is mapped to universe with a report; "universe " with a blank is another key and
    // passes silently as free text. A tag needs exactly one equals sign, so "a=b=c" and "noequals"
    // go, but "category=" stays with an empty value.
    const std::vector<Case> cases {
        { "registered and free text", QStringList { "category=Factory", "universe=Orrin", "mood=dark" },
            "[category(R)=Factory, universe(R)=Orrin, mood(U)=dark]", {} },
        { "registered key in other case", QStringList { "Universe=Orrin" }, "[universe(R)=Orrin]",
            { handlerReport("Tag name differs in case sensitivity.") } },
        { "blank before the equals sign", QStringList { "universe =Orrin" }, "[universe (U)=Orrin]", {} },
        { "two equals signs and none are dropped", QStringList { "a=b=c", "category=", "noequals" },
            "[category(R)=]",
            { handlerReport("Malformed alias tag: a=b=c"), handlerReport("Malformed alias tag: noequals") } },
        { "category in other case", QStringList { "category=factory" }, "[category(R)=factory]",
            { "Value is not exactly the same. Expected: Factory, Got: factory. Data: " + kDiagnosticText } },
        { "srmapPriority that is no number", QStringList { "srmapPriority=high" }, "[srmapPriority(R)=high]",
            { handlerReport("For alias-tag srmapPriority, invalid srmapPriority value 'high' given.") } },
        { "empty srmapPriority", QStringList { "srmapPriority=" }, "[srmapPriority(R)=]", {} },
        { "duplicate keys stay", QStringList { "universe=A", "universe=B" }, "[universe(R)=A, universe(R)=B]",
            {} },
        { "empty list", QStringList {}, "[", {} },
        { "no list", std::nullopt, "[", {} },
    };
    for (const Case& c : cases) {
        // The capture runs through all cases, so the reports of one case are those after this
        // position.
        const qsizetype before = reported.texts().size();
        const SRAliasTagItemList list = parse(c.tags);
        EXPECT_EQ(list.toString(), c.items) << c.name;
        EXPECT_EQ(reported.texts().mid(before), c.reports) << c.name;
    }
}

TEST_F(AliasTagsTest, RegisteredValuesAreValidated)
{
    struct Case {
        QString tag;
        // The typed value of the item. std::monostate stands for a tag that has none, be it free
        // text, a key without a definition or a category that matches nothing.
        SRAliasTagValue value;
    };
    // Priorities are read as decimal numbers with surrounding blanks ignored, so " -3 " gives -3
    // and "+7" gives 7. "0x10" and a number too large for 64 bits give 0 like plain text does. The
    // universe keeps its leading blank, because it is text.
    const std::vector<Case> cases {
        { "category=Factory", SRCategory::factory },
        { "category=User", SRCategory::user },
        { "category=factory", SRCategory::factory },
        { "category=", std::monostate() },
        { "category=Admin", std::monostate() },
        { "srmapPriority= -3 ", qint64 { -3 } },
        { "srmapPriority=", qint64 { 0 } },
        { "srmapPriority=high", qint64 { 0 } },
        { "srmapPriority=+7", qint64 { 7 } },
        { "srmapPriority=0x10", qint64 { 0 } },
        { "srmapPriority=99999999999999999999", qint64 { 0 } },
        { "universe= Orrin", QStringLiteral(" Orrin") },
        { "metaType=srmap", std::monostate() },
        { "mood=dark", std::monostate() },
    };
    for (const Case& c : cases) {
        const SRAliasTagItemList list = parse(QStringList { c.tag });
        // Stops when the tag was dropped, since front() needs an item.
        ASSERT_EQ(list.items().size(), 1u) << c.tag.toStdString();
        EXPECT_EQ(list.items().front().value(), c.value) << c.tag.toStdString();
    }
    // Only the four doubtful values above were reported; an unmatched category is not.
    EXPECT_EQ(reported.texts().size(), 4);
}

// With duplicates in the list the first registered item answers, and free text is never found
// through a tag.
TEST_F(AliasTagsTest, LookupsTakeTheFirstRegisteredItem)
{
    // The free-text item stands first on purpose: a lookup that ignored the blank in its key would
    // give "Free" instead of "A".
    SRAliasTagItemList list
        = parse(QStringList { "universe =Free", "universe=A", "universe=B", "state=activeTrue" });
    EXPECT_EQ(list.getTagValue(SRAliasTag::universe), QStringLiteral("A"));
    EXPECT_TRUE(list.containsKey(SRAliasTag::universe));
    EXPECT_FALSE(list.containsKey(SRAliasTag::category));
    // An absent tag gives a null pointer here, so callers have to check before they use the item.
    EXPECT_EQ(list.getTagItem(SRAliasTag::category), nullptr);
    EXPECT_TRUE(list.containsValue(SRAliasTag::state, QStringLiteral("activeTrue")));
    // An absent tag compares as the empty text.
    EXPECT_TRUE(list.containsValue(SRAliasTag::category, QString()));
    // Gives back all tags in their order, duplicates and free text included, with the blank before
    // the equals sign untouched.
    EXPECT_EQ(list.asKeyValueList(),
        (QStringList { "universe =Free", "universe=A", "universe=B", "state=activeTrue" }));

    // A free-text key that merely looks like a registered one is never found by its tag.
    const SRAliasTagItemList freeOnly = parse(QStringList { "universe =Free" });
    EXPECT_FALSE(freeOnly.containsKey(SRAliasTag::universe));
    EXPECT_FALSE(freeOnly.getTagValue(SRAliasTag::universe).has_value());
    EXPECT_TRUE(reported.texts().isEmpty());
}

TEST_F(AliasTagsTest, AQueryForTheUnknownTagMatchesNothingAndIsReported)
{
    // "free=1" is there because free text has no registered tag. A query for the unknown tag must
    // not find it for that reason.
    const SRAliasTagItemList list = parse(QStringList { "free=1", "universe=A" });
    EXPECT_FALSE(list.getTagValue(SRAliasTag::unknown).has_value());
    EXPECT_FALSE(list.containsKey(SRAliasTag::unknown));
    // One for each of the two queries above, and each also reports an error text.
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Assertion failed")).size(), 2);
    EXPECT_EQ(
        reported.texts(), QStringList(2, QStringLiteral("Could not assign string to SRAliasTag. String: ")));
}

// Setting a value runs the same checks as parsing. It is refused for an item whose key has no
// definition.
TEST_F(AliasTagsTest, ANewValueIsValidatedAgainAndNeedsADefinition)
{
    SRAliasTagItemList list = parse(QStringList { "category=Factory", "metaType=srmap", "mood=dark" });
    // Points into the list, so a value set through it is what the list returns afterwards. The
    // list must stay alive and unchanged in size while it is used.
    SRAliasTagItem* category = list.getTagItem(SRAliasTag::category);
    ASSERT_NE(category, nullptr);
    category->setValueAsString(QStringLiteral("User"));
    EXPECT_EQ(list.getTagValue(SRAliasTag::category), QStringLiteral("User"));
    EXPECT_EQ(category->value(), SRAliasTagValue(SRCategory::user));
    // Matches User regardless of case, so the typed value is right, but the spelling brings the
    // one report counted below.
    category->setValueAsString(QStringLiteral("user"));
    EXPECT_EQ(category->value(), SRAliasTagValue(SRCategory::user));
    EXPECT_EQ(reported.texts().size(), 1) << "the new value is validated with its reports";

    // metaType is a registered key without a definition for its values, so there is nothing to
    // check a new value against.
    EXPECT_THROW(
        list.getTagItem(SRAliasTag::metaType)->setValueAsString(QStringLiteral("srconfig")), ArgumentError);
    // A copy of the last item, "mood=dark". Free text has no definition either and is refused in
    // the same way.
    SRAliasTagItem freeText = list.items().back();
    EXPECT_THROW(freeText.setValueAsString(QStringLiteral("light")), ArgumentError);
    // The refused call must have left the old value in place.
    EXPECT_EQ(list.getTagValue(SRAliasTag::metaType), QStringLiteral("srmap"));
}

// Runs the getters first with reporting off and then with it on, over the same list, so that the
// default is seen not to depend on the reporting.
TEST_F(AliasTagsTest, GettersGiveDefaultsAndReportOnlyWhenAsked)
{
    const SRAliasTagItemList list
        = parse(QStringList { "srmapPriority=abc", "universe=A", "universe=B", "displayPriority= 12 " });
    const qsizetype parseReports = reported.texts().size();
    // The one report is for "abc", made while parsing. The later checks count from there.
    ASSERT_EQ(parseReports, 1);
    const SRAliasTagGetter getter(list);

    EXPECT_EQ(getter.getUniverseTagValue(), QStringLiteral("A"));
    EXPECT_EQ(getter.getValueAsString(SRAliasTag::state, QStringLiteral("activeTrue"), false),
        QStringLiteral("activeTrue"));
    // The blanks around 12 are ignored when the text is read as a number.
    EXPECT_EQ(getter.getValueAsInt(SRAliasTag::displayPriority, true), 12);
    // An unusable priority gives the getter's own default of -99, although the item's typed value
    // for such a text is 0.
    EXPECT_EQ(getter.getSRMapPriority(false), -99);
    EXPECT_EQ(getter.getValueAsInt(SRAliasTag::category, false, 5), 5);
    EXPECT_EQ(reported.texts().size(), parseReports) << "nothing was reported so far";

    // Called without a default or a flag: the result is empty and the miss is reported, so
    // reporting is on unless it is turned off.
    EXPECT_FALSE(getter.getValueAsString(SRAliasTag::state).has_value());
    EXPECT_EQ(getter.getSRMapPriority(), -99);
    EXPECT_EQ(getter.getValueAsInt(SRAliasTag::category, true, 5), 5);
    // The reports come in the order of the three calls. An absent tag is worded differently by the
    // text getter and the number getter, and a bad priority is reported with its value.
    EXPECT_EQ(reported.texts().mid(parseReports),
        (QStringList { handlerReport("Tag not found: SRAliasTag.state"),
            handlerReport("srmapPriority has invalid value:abc"), handlerReport("category not found.") }));
}

// A missing tag list behaves like a list in which nothing is found, so the getters need no check
// beforehand.
TEST_F(AliasTagsTest, WithoutTagsEveryGetterGivesItsDefault)
{
    const SRAliasTagItemList list = parse(std::nullopt);
    const SRAliasTagGetter getter(list);
    EXPECT_FALSE(getter.getUniverseTagValue(std::nullopt, false).has_value());
    EXPECT_EQ(getter.getUniverseTagValue(QStringLiteral("none"), false), QStringLiteral("none"));
    EXPECT_EQ(getter.getSRMapPriority(false), -99);
    // With no default given, the number getter falls back to -99 as the priority does.
    EXPECT_EQ(getter.getValueAsInt(SRAliasTag::displayPriority, false), -99);
    EXPECT_TRUE(reported.texts().isEmpty());
}

TEST(AliasTag, TextsOfTags)
{
    EXPECT_EQ(
        createKeyValueString(SRAliasTag::category, QStringLiteral("User")), QStringLiteral("category=User"));
    EXPECT_EQ(enumText(SRAliasTag::srmapPriority), QStringLiteral("srmapPriority"));
    EXPECT_EQ(printedForm(SRAliasTag::universe), QStringLiteral("SRAliasTag.universe"));
    EXPECT_EQ(SRAliasTagDiagnosticData().toString(), QStringLiteral("DiagnosticData: "));
    // Without an alias id the text starts with "DiagnosticData: ", and each further part brings
    // its own leading blank. That accounts for the two blanks before AvId.
    EXPECT_EQ(
        SRAliasTagDiagnosticData(std::nullopt, 7).toString(), QStringLiteral("DiagnosticData:  AvId:7"));
    EXPECT_EQ(SRAliasTagDiagnosticData(3, std::nullopt, QStringLiteral("x")).toString(),
        QStringLiteral("AliasId:3 Data:x"));
}

// This parser works on the plain tag list and is more tolerant than the tag handler: blanks around
// the key and the value are cut off and the case of the key is ignored.
TEST(AliasProductionCodeParser, ReadsTheKeyInAnyCaseAndTrims)
{
    // The first usable tag wins, so "second" is not reached. Tags with two equals signs or none
    // are skipped and the search goes on, which gives "later" in the fourth case and the empty
    // text in the third.
    const std::vector<std::pair<QStringList, QString>> cases {
        { { " AliasProductionCODE = apc-1 " }, "apc-1" },
        { { "x=y", "aliasProductionCode=first", "aliasProductionCode=second" }, "first" },
        { { "aliasProductionCode=a=b", "aliasProductionCode" }, "" },
        { { "aliasProductionCode=a=b", "aliasproductioncode=later" }, "later" },
        { {}, "" },
    };
    for (const auto& [tags, expected] : cases) {
        EXPECT_EQ(AliasProductionCodeParser::parse(tags), expected)
            << tags.join(QLatin1Char('|')).toStdString();
    }
}

TEST(MapHelper, FirstKeyWinsAndMissingValuesAreARangeError)
{
    // Values belong to keys by position. The second "relaxed" is left out together with its value
    // 120, so "mystical" still gets 600 from the fourth place.
    const auto combined = MapHelper::combineTwoList(
        QStringList { "relaxed", "combat", "relaxed", "mystical" }, QList<int> { 900, 300, 120, 600 });
    EXPECT_EQ(combined,
        (QList<QPair<QString, int>> { { "relaxed", 900 }, { "combat", 300 }, { "mystical", 600 } }));

    // A repeated key reads no value, so a shorter value list serves.
    EXPECT_EQ(MapHelper::combineTwoList(std::vector<int> { 1, 1 }, std::vector<double> { 0.5 }),
        (QList<QPair<int, double>> { { 1, 0.5 } }));
    EXPECT_TRUE(MapHelper::combineTwoList(QStringList {}, QList<int> {}).isEmpty());
    // "b" is a new key and needs a second value, which the list does not have.
    EXPECT_THROW(MapHelper::combineTwoList(QStringList { "a", "b" }, QList<int> { 1 }), RangeError);
}
