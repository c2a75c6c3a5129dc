/*
 * Checks the text helpers by comparing their output with literal strings: numbers, lists, maps,
 * JSON, enumerations and ISO 8601 times. Two small enums stand for the two ways a value gets its
 * text, one through SR_ENUM and one through its own asString. The same enums then go through
 * parsing, which has to accept exactly the text that formatting gives. The tests share no state,
 * so they can run in any order.
 */
#include "common/utils/text_forms.h"
#include "common/utils/util.h"

#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace sonorell {

// A plain enumeration renders as "Type.value"; an SREnum one as its own text.
SR_ENUM(EnvironmentKeyForTest, production, staging)

enum class DocumentTypeForTest { asset, meta };
SR_DECLARE_SR_ENUM(DocumentTypeForTest)
QString asString(DocumentTypeForTest value)
{
    // The two texts differ on purpose: "asset" has no dot and "meta.sub" has one, so the
    // enumeration test can show what Util::getEnumAsString does in either case.
    return value == DocumentTypeForTest::asset ? QStringLiteral("asset") : QStringLiteral("meta.sub");
}

namespace {

TEST(TextForms, Doubles)
{
    // Whole numbers keep a trailing ".0", and 0.1 + 0.2 needs all 17 digits to read back as the
    // same double. Negative zero keeps its sign, which only a comparison of text can show, since
    // -0.0 == 0.0 holds for doubles.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "1.0"},       {0.25, "0.25"},   {-2.0, "-2.0"},        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},    {123456.0, "123456.0"}, {0.0, "0.0"}, {-0.0, "-0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"}, {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDouble(c.value), QString::fromLatin1(c.text));
    }
}

TEST(TextForms, ListsMapsAndValues)
{
    EXPECT_EQ(formatList(QStringList{QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("[a, b]"));
    EXPECT_EQ(formatList(QStringList{}), QStringLiteral("[]"));
    // The second argument turns each element into text, so 1.0 comes out as "1.0" by the rules of
    // formatDouble.
    EXPECT_EQ(formatList(QList<double>{1.0, 0.5}, formatDouble), QStringLiteral("[1.0, 0.5]"));
    // Insertion order, not key order.
    EXPECT_EQ(formatMap({{QStringLiteral("z"), 1.0}, {QStringLiteral("a"), QVariantList{1, QStringLiteral("x")}}}),
              QStringLiteral("{z: 1.0, a: [1, x]}"));
    EXPECT_EQ(formatMap({}), QStringLiteral("{}"));
    EXPECT_EQ(textForm(QVariant()), QStringLiteral("null"));
    EXPECT_EQ(textForm(QVariant(true)), QStringLiteral("true"));
    EXPECT_EQ(textForm(QVariant(3)), QStringLiteral("3"));
    EXPECT_EQ(textForm(QVariantMap{{QStringLiteral("k"), 2.0}}), QStringLiteral("{k: 2.0}"));
    // The keys are out of alphabetical order, so the expected text also shows that a map wrapped
    // in a QVariant keeps its insertion order, and that an invalid QVariant inside it reads
    // "null".
    const OrderedTextMap inner{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QVariant()}};
    EXPECT_EQ(textForm(QVariant::fromValue(inner)), QStringLiteral("{b: 1, a: null}"));
}

TEST(TextForms, ShortIterableCutsOnlyPastItsLimit)
{
    const auto numbers = [](int count) {
        QList<int> values;
        for (int i = 1; i <= count; ++i) {
            values << i;
        }
        return values;
    };
    const auto number = [](int value) { return QString::number(value); };
    // "1, 2, ..., count" written out.
    const auto firstNumbers = [&](int count) {
        QStringList texts;
        for (int value : numbers(count)) {
            texts << number(value);
        }
        return texts.join(QStringLiteral(", "));
    };
    // The sizes below are built from the constant, so the test stays valid if the limit changes,
    // as long as it is at least 3; the literal "(1, 2, 3)" relies on that.
    const int limit = static_cast<int>(kShortIterableLimit);
    EXPECT_EQ(formatShortIterable(numbers(0), number), QStringLiteral("()"));
    EXPECT_EQ(formatShortIterable(numbers(3), number), QStringLiteral("(1, 2, 3)"));
    // The boundary is tried from both sides: limit - 1 and limit elements are written in full, and
    // limit + 1 gives the first limit elements followed by ", ...".
    EXPECT_EQ(formatShortIterable(numbers(limit - 1), number), QLatin1Char('(') + firstNumbers(limit - 1) + QLatin1Char(')'));
    EXPECT_EQ(formatShortIterable(numbers(limit), number), QLatin1Char('(') + firstNumbers(limit) + QLatin1Char(')'));
    EXPECT_EQ(formatShortIterable(numbers(limit + 1), number),
              QLatin1Char('(') + firstNumbers(limit) + QStringLiteral(", ...)"));
    // Elements past the limit are not even turned into text.
    int converted = 0;
    // With 50 elements too many, the counting converter must still stop at limit calls. A version
    // that converted everything and cut afterwards would return the same text but count limit +
    // 50.
    formatShortIterable(numbers(limit + 50), [&](int value) {
        ++converted;
        return number(value);
    });
    EXPECT_EQ(converted, limit);
}

TEST(TextForms, JsonValuesInKeyOrder)
{
    // An ordered_json keeps the keys as written (z, a, m, e), whereas a plain nlohmann::json would
    // sort them. The integer 1 and the float 1.0 stay distinct in the output, and strings lose
    // their quotes.
    const auto value = nlohmann::ordered_json::parse(
        R"({"z": 1, "a": [1.0, "x", null, true], "m": {"b": -2.5, "a": {}}, "e": []})");
    EXPECT_EQ(
        formatJson(value), QStringLiteral("{z: 1, a: [1.0, x, null, true], m: {b: -2.5, a: {}}, e: []}"));
}

TEST(TextForms, Enumerations)
{
    EXPECT_EQ(textForm(EnvironmentKeyForTest::production), QStringLiteral("EnvironmentKeyForTest.production"));
    EXPECT_EQ(textForm(EnvironmentKeyForTest::staging), QStringLiteral("EnvironmentKeyForTest.staging"));
    EXPECT_EQ(textForm(DocumentTypeForTest::asset), QStringLiteral("asset"));
    // getEnumAsString yields the part after the dot: "EnvironmentKeyForTest.staging" gives
    // "staging" and "meta.sub" gives "sub", while "asset", having no dot, comes back whole.
    EXPECT_EQ(Util::getEnumAsString(EnvironmentKeyForTest::staging), QStringLiteral("staging"));
    EXPECT_EQ(Util::getEnumAsString(DocumentTypeForTest::asset), QStringLiteral("asset"));
    EXPECT_EQ(Util::getEnumAsString(DocumentTypeForTest::meta), QStringLiteral("sub"));
    EXPECT_EQ(enumValues<EnvironmentKeyForTest>(),
              (QList<EnvironmentKeyForTest>{EnvironmentKeyForTest::production, EnvironmentKeyForTest::staging}));
}

TEST(EnumParsing, MatchesTheExactTextForm)
{
    const QList<EnvironmentKeyForTest> keys = enumValues<EnvironmentKeyForTest>();
    EXPECT_EQ(EnumParsing::tryParse(keys, QStringLiteral("EnvironmentKeyForTest.staging")),
              EnvironmentKeyForTest::staging);
    // The bare value name is what getEnumAsString returns, yet parsing compares with the full
    // textForm, so it finds nothing. The next line shows that letter case counts too.
    EXPECT_EQ(EnumParsing::tryParse(keys, QStringLiteral("staging")), std::nullopt);
    EXPECT_EQ(EnumParsing::tryParse(keys, QStringLiteral("EnvironmentKeyForTest.Staging")), std::nullopt);

    const QList<DocumentTypeForTest> types = {DocumentTypeForTest::asset, DocumentTypeForTest::meta};
    EXPECT_EQ(EnumParsing::tryParse(types, QStringLiteral("asset")), DocumentTypeForTest::asset);
    EXPECT_EQ(EnumParsing::tryParse(types, QStringLiteral("Asset")), std::nullopt);
    // For an enum with its own text the rule turns round: the "Type.value" form is the one that
    // does not match.
    EXPECT_EQ(EnumParsing::tryParse(types, QStringLiteral("DocumentTypeForTest.asset")), std::nullopt);
}

TEST(TextForms, Iso8601)
{
    // Both times have the same clock reading and differ only in their time spec: UTC ends in "Z",
    // local time has no suffix. Neither expectation depends on the time zone of the machine.
    const QDateTime utc(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::UTC);
    const QDateTime local(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::LocalTime);
    // The optional second argument holds microseconds below the millisecond: 10 ms with 11 gives
    // ".010011", and without it three digits are written. A time with a fixed offset is converted
    // to UTC first, so 09:08:09 at +7200 seconds reads 07:08:09Z. For -1 microsecond the split has
    // to round down, to the last millisecond before 1970 plus 999 microseconds; rounding towards
    // zero would leave a negative remainder.
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {formatIso8601(utc), "2024-03-05T07:08:09.010Z"},
        {formatIso8601(utc, 11), "2024-03-05T07:08:09.010011Z"},
        {formatIso8601(local), "2024-03-05T07:08:09.010"},
        {formatIso8601(local, 999), "2024-03-05T07:08:09.010999"},
        {formatIso8601(QDateTime(QDate(2024, 3, 5), QTime(9, 8, 9, 10), QTimeZone(7200))),
         "2024-03-05T07:08:09.010Z"},
        {formatIso8601(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)), "2001-02-03T04:05:06.000Z"},
        {formatIso8601FromMicroseconds(1709622489010011LL, true), "2024-03-05T07:08:09.010011Z"},
        {formatIso8601FromMicroseconds(-1, true), "1969-12-31T23:59:59.999999Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, QString::fromLatin1(c.expected));
    }
}

} // namespace
} // namespace sonorell
