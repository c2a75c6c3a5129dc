/*
 * Pins how typed fields are read from JSON objects and how JSON text is parsed and written. A
 * reader gets the object, a field name and a block name, which the error texts quote to tell where
 * the field was expected. Its failures are of three kinds, all caught as JsonFormatException: the
 * field is absent, it has the wrong type, or its values cannot be converted. The failureOf helper
 * turns such a failure into strings, so type name and text can be compared exactly. Text that
 * parseJson refuses fails earlier, as FormatException.
 */
#include "common/json/json_fields.h"

#include "common/exception_handling/exceptions/general_exceptions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>

namespace sonorell {
namespace {

Json parse(const char* text) { return parseJson(QByteArray(text)); }

// Runs the read and gives the caught exception's type name and text form.
struct Failure {
    QString typeName;
    QString text;
};

// Catches by reference to the base, so typeName still gives the exact class, such as
// "NoFieldInBlockException". A read that returns normally yields "none" with no text, and an
// exception of an unrelated type passes through and fails the test.
Failure failureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const JsonFormatException& error) {
        return {error.typeName(), error.toString()};
    }
    return {QStringLiteral("none"), QString()};
}

// The four texts go into one arg call, which fills all markers in a single pass, so a value that
// itself holds "%2" is left as it is.
QString typeMessage(const char* field, const char* block, const char* expected, const char* found)
{
    return QStringLiteral("JsonFormatException: Field \"%1\" found inside \"%2\" has an unexpected type "
                          "(Expected: [%3], Found: [%4]).")
        .arg(QString::fromLatin1(field), QString::fromLatin1(block), QString::fromLatin1(expected),
             QString::fromLatin1(found));
}

// Shared by the test that builds the exception directly and the one that provokes it by reading an
// absent field.
const QString kNoFieldABlk = QStringLiteral("JsonFormatException: No field \"a\" found inside block \"blk\"");

TEST(JsonExceptions, MessagesAreExactAndShareTheJsonFormatForm)
{
    EXPECT_EQ(NoFieldInBlockException(QStringLiteral("a"), QStringLiteral("blk")).toString(), kNoFieldABlk);
    EXPECT_EQ(UnexceptedFieldTypeException(QStringLiteral("a"), QStringLiteral("blk"), QStringLiteral("String"),
                                           QStringLiteral("Null"))
                  .toString(),
              typeMessage("a", "blk", "String", "Null"));
    EXPECT_EQ(DataConvertFailedException(QStringLiteral("v"), QStringLiteral("List<double>")).toString(),
              QStringLiteral("JsonFormatException: Field \"v\" contains values that cannot be converted to "
                             "[List<double>]."));
    // Reason and input add a line each, and only when given: in the next check the reason is
    // std::nullopt, so "Input: x" follows the main sentence directly.
    EXPECT_EQ(DataConvertFailedException(QStringLiteral("v"), QStringLiteral("int"), QStringLiteral("why"),
                                         QStringLiteral("[1]"))
                  .toString(),
              QStringLiteral("JsonFormatException: Field \"v\" contains values that cannot be converted to "
                             "[int].\nReason: why\nInput: [1]"));
    EXPECT_EQ(DataConvertFailedException(QStringLiteral("v"), QStringLiteral("int"), std::nullopt,
                                         QStringLiteral("x"))
                  .toString(),
              QStringLiteral("JsonFormatException: Field \"v\" contains values that cannot be converted to "
                             "[int].\nInput: x"));
    // A field name holding "%2" must not be taken for a placeholder.
    EXPECT_EQ(NoFieldInBlockException(QStringLiteral("%2"), QStringLiteral("b")).message(),
              QStringLiteral("No field \"%2\" found inside block \"b\""));

    const UnexceptedFieldTypeException error(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("int"),
                                             QStringLiteral("double"));
    EXPECT_EQ(error.typeName(), QStringLiteral("UnexceptedFieldTypeException"));
    // The common base is recognised, while another class built on the same base is not.
    EXPECT_TRUE(error.isA(QStringLiteral("JsonFormatException")));
    EXPECT_FALSE(error.isA(QStringLiteral("NoFieldInBlockException")));
}

TEST(JsonFields, AbsentAndNullAreDifferent)
{
    const Json empty = parse("{}");
    const Json nullA = parse(R"({"a": null})");

    // The default stands in for an absent field only; without one, the same read throws.
    EXPECT_EQ(getJsonField<int>(empty, "a", "blk", 0), 0);
    const Failure absent = failureOf([&] { getJsonField<int>(empty, "a", "blk"); });
    EXPECT_EQ(absent.typeName, QStringLiteral("NoFieldInBlockException"));
    EXPECT_EQ(absent.text, kNoFieldABlk);

    // A present null is a type error even with a default at hand.
    const Failure nullInt = failureOf([&] { getJsonField<int>(nullA, "a", "blk", 0); });
    EXPECT_EQ(nullInt.typeName, QStringLiteral("UnexceptedFieldTypeException"));
    EXPECT_EQ(nullInt.text, typeMessage("a", "blk", "int", "Null"));
    EXPECT_EQ(failureOf([&] { getJsonField<QString>(nullA, "a", "blk"); }).text,
              typeMessage("a", "blk", "String", "Null"));

    // The optional reader treats null and absent alike and gives nullopt for both, but a value of
    // the wrong type still throws, as the number read as text below shows.
    EXPECT_EQ(getJsonOptionalField<QString>(nullA, "a", "blk"), std::nullopt);
    EXPECT_EQ(getJsonOptionalField<QString>(empty, "a", "blk"), std::nullopt);
    EXPECT_EQ(getJsonOptionalField<QString>(parse(R"({"a": "x"})"), "a", "blk"), QStringLiteral("x"));
    EXPECT_EQ(failureOf([&] { getJsonOptionalField<QString>(parse(R"({"a": 1})"), "a", "blk"); }).text,
              typeMessage("a", "blk", "String", "int"));

    // "Any value" lets null through for the caller to convert.
    EXPECT_TRUE(getJsonField<Json>(nullA, "a", "blk").is_null());
}

// One read of field "v" in block "b"; the loop builds the expected text from these two names, so
// each case has to use them. A case that succeeds may check the value inside its own lambda.
struct StrictCase {
    const char* document;
    std::function<void(const Json&)> read;
    const char* expected; // nullptr: the read succeeds
    // The type name the message reports for the value. An object is found as "_Map<String,
    // dynamic>" but expected as "Map<String, dynamic>", so the two columns are not
    // interchangeable.
    const char* found;
};

TEST(JsonFields, IntegersAndRealsAreTestedStrictly)
{
    // The way a number is written decides its type, not its value: 1.0 and 1e3 are whole numbers
    // but count as double, so an int read refuses them, and a plain double read refuses 1. Only
    // getJsonDoubleField takes both forms. Its default 0.5 is used for {} but not for a null.
    const std::vector<StrictCase> cases = {
        {R"({"v": 1})", [](const Json& j) { EXPECT_EQ(getJsonField<int>(j, "v", "b"), 1); }, nullptr, nullptr},
        {R"({"v": 1})", [](const Json& j) { getJsonField<double>(j, "v", "b"); }, "double", "int"},
        {R"({"v": 1.0})", [](const Json& j) { EXPECT_EQ(getJsonField<double>(j, "v", "b"), 1.0); }, nullptr, nullptr},
        {R"({"v": 1.0})", [](const Json& j) { getJsonField<int>(j, "v", "b"); }, "int", "double"},
        {R"({"v": 1e3})", [](const Json& j) { getJsonField<qint64>(j, "v", "b"); }, "int", "double"},
        {R"({"v": -3})", [](const Json& j) { EXPECT_EQ(getJsonField<qint64>(j, "v", "b"), -3); }, nullptr, nullptr},
        {R"({"v": true})", [](const Json& j) { getJsonField<int>(j, "v", "b"); }, "int", "bool"},
        {R"({"v": "1"})", [](const Json& j) { getJsonField<int>(j, "v", "b"); }, "int", "String"},
        {R"({"v": [1]})", [](const Json& j) { getJsonField<bool>(j, "v", "b"); }, "bool", "List<dynamic>"},
        {R"({"v": {}})", [](const Json& j) { getJsonField<QString>(j, "v", "b"); }, "String",
         "_Map<String, dynamic>"},
        {R"({"v": 1})", [](const Json& j) { EXPECT_EQ(getJsonDoubleField(j, "v", "b"), 1.0); }, nullptr, nullptr},
        {R"({"v": 2.5})", [](const Json& j) { EXPECT_EQ(getJsonDoubleField(j, "v", "b"), 2.5); }, nullptr, nullptr},
        {R"({})", [](const Json& j) { EXPECT_EQ(getJsonDoubleField(j, "v", "b", 0.5), 0.5); }, nullptr, nullptr},
        {R"({"v": null})", [](const Json& j) { getJsonDoubleField(j, "v", "b", 0.5); }, "double", "Null"},
        {R"({"v": "x"})", [](const Json& j) { getJsonDoubleField(j, "v", "b"); }, "double", "String"},
        {R"({"v": 1})", [](const Json& j) { getJsonObjectField(j, "v", "b"); }, "Map<String, dynamic>", "int"},
        {R"({"v": {}})", [](const Json& j) { getJsonListField(j, "v", "b"); }, "List<dynamic>",
         "_Map<String, dynamic>"},
        {R"({"v": "X"})", [](const Json& j) { getJsonUuidField(j, "v", "b"); }, nullptr, nullptr},
        {R"({"v": 5})", [](const Json& j) { getJsonUuidField(j, "v", "b"); }, "String", "int"},
    };
    for (const StrictCase& c : cases) {
        SCOPED_TRACE(c.document);
        const Json json = parse(c.document);
        const Failure failure = failureOf([&] { c.read(json); });
        // Null in the expected column means the read must not throw; the error text is printed if
        // it does.
        if (c.expected == nullptr) {
            EXPECT_EQ(failure.typeName, QStringLiteral("none")) << failure.text.toStdString();
        } else {
            EXPECT_EQ(failure.typeName, QStringLiteral("UnexceptedFieldTypeException"));
            EXPECT_EQ(failure.text, typeMessage("v", "b", c.expected, c.found));
        }
    }
}

TEST(JsonFields, AnIntegerTooLargeForTheTargetIsAConversionError)
{
    // 3000000000 fits qint64 but lies above 2147483647, the largest 32-bit int. The JSON type is
    // right, so the int read reports a failed conversion instead of a wrong type.
    const Json json = parse(R"({"v": 3000000000})");
    EXPECT_EQ(getJsonField<qint64>(json, "v", "b"), 3000000000LL);
    EXPECT_EQ(failureOf([&] { getJsonField<int>(json, "v", "b"); }).typeName,
              QStringLiteral("DataConvertFailedException"));
}

TEST(JsonFields, ListsOfDoublesStringsAndObjects)
{
    // Unlike the strict double read, the list accepts whole numbers, so 1 becomes 1.0.
    EXPECT_EQ(getJsonDoubleListField(parse(R"({"v": [1, 2.5]})"), "v", "b"), (std::vector<double>{1.0, 2.5}));
    // One bad element fails the whole list as a conversion error, whereas a field that is no list
    // at all is a type error, checked further down.
    const Failure badDouble = failureOf([] { getJsonDoubleListField(parse(R"({"v": [1, "x"]})"), "v", "b"); });
    EXPECT_EQ(badDouble.typeName, QStringLiteral("DataConvertFailedException"));
    EXPECT_EQ(badDouble.text, QStringLiteral("JsonFormatException: Field \"v\" contains values that cannot be "
                                             "converted to [List<double>]."));
    EXPECT_EQ(failureOf([] { getJsonDoubleListField(parse(R"({"v": 1})"), "v", "b"); }).text,
              typeMessage("v", "b", "List<dynamic>", "int"));

    EXPECT_EQ(getJsonStringListField(parse(R"({"c": ["x", "y"]})"), "c", "formula"),
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // This message also carries a reason, so the comparison stops where the reason's own text
    // begins.
    const Failure badString = failureOf([] { getJsonStringListField(parse(R"({"c": ["x", 2]})"), "c", "formula"); });
    EXPECT_EQ(badString.typeName, QStringLiteral("DataConvertFailedException"));
    EXPECT_TRUE(badString.text.startsWith(QStringLiteral("JsonFormatException: Field \"c\" contains values that "
                                                         "cannot be converted to [List<String>].\nReason: ")));

    EXPECT_TRUE(getJsonObjectListField(parse(R"({"l": []})"), "l", "b").empty());
    const JsonList objects = getJsonObjectListField(parse(R"({"l": [{"k": 1}, {}]})"), "l", "b");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(getJsonField<int>(objects[0], "k", "b"), 1);
    // In a list of objects a wrong element is a type error, not a conversion error as in the two
    // lists above. The message names the list as a whole, "List<dynamic>" against "List<Object>",
    // and null does not count as an object either.
    EXPECT_EQ(failureOf([] { getJsonObjectListField(parse(R"({"l": [{}, 3]})"), "l", "b"); }).text,
              typeMessage("l", "b", "List<Object>", "List<dynamic>"));
    EXPECT_EQ(failureOf([] { getJsonObjectListField(parse(R"({"l": [null]})"), "l", "b"); }).text,
              typeMessage("l", "b", "List<Object>", "List<dynamic>"));
    // For a field that is no list, the expected type is still "List<Object>", where the list of
    // doubles says "List<dynamic>".
    EXPECT_EQ(failureOf([] { getJsonObjectListField(parse(R"({"l": "s"})"), "l", "b"); }).text,
              typeMessage("l", "b", "List<Object>", "String"));
    EXPECT_EQ(failureOf([] { getJsonObjectListField(parse(R"({})"), "l", "b"); }).typeName,
              QStringLiteral("NoFieldInBlockException"));
}

TEST(JsonFields, UuidIsLowerCasedAndNotValidated)
{
    EXPECT_EQ(getJsonUuidField(parse(R"({"id": "ABCDEF"})"), "id", "b"), UuidValue(QStringLiteral("abcdef")));
    // The letter p is no hexadecimal digit and the form is far too short, yet the text is accepted
    // and merely lower-cased.
    EXPECT_EQ(getJsonUuidField(parse(R"({"id": "A-B-p"})"), "id", "b").uuid(), QStringLiteral("a-b-p"));
}

TEST(JsonText, KeepsKeyOrderAndWritesRealsWithAFraction)
{
    Json value;
    // The keys are added out of alphabetical order, so a container that sorts them would put
    // "alpha" first and fail the comparison below.
    value["zeta"] = 1.0;
    value["alpha"] = 1;
    value["mid"] = Json::array({0.5, 2.0, -0.0});
    EXPECT_EQ(dumpJson(value), QByteArray(R"({"zeta":1.0,"alpha":1,"mid":[0.5,2.0,-0.0]})"));

    // The fraction in "1.0" matters on the way back: written as "1" the value would return as an
    // integer, and a strict double read would refuse it. Reading the dump again must keep number
    // types and key order.
    const Json back = parseJson(dumpJson(value));
    EXPECT_TRUE(back["zeta"].is_number_float());
    EXPECT_TRUE(back["alpha"].is_number_integer());
    EXPECT_EQ(back.begin().key(), "zeta");
    EXPECT_EQ(jsonText(parse(R"({"b":1,"a":{"y":2,"x":3}})")), QStringLiteral(R"({"b":1,"a":{"y":2,"x":3}})"));

    EXPECT_THROW(parseJson(QByteArray("{\"a\":")), FormatException);
}

// Outside text that is no JSON, or JSON we cannot hold, fails as FormatException, and the
// message never quotes the text: it may be a password from a settings file or an e-mail address.
TEST(JsonText, HostileTextFailsAsFormatExceptionWithoutQuotingIt)
{
    // The first four texts carry a marker word and the last one the number 1e400, beyond the
    // largest double of about 1.8e308. Neither may turn up in the message.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"unescaped control character", QByteArray("{\"pw\": \"hunter2\u0001\"}")},
        {"unterminated text", QByteArray("{\"pw\": \"hunter2")},
        {"invalid UTF-8", QByteArray("{\"pw\": \"hunter2\xff\"}")},
        {"bad literal", QByteArray("{\"pw\": hunter2}")},
        {"number too large for a double", QByteArray("{\"pw\": 1e400}")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            (void)parseJson(testCase.text);
            // ADD_FAILURE records the failure without leaving the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "no exception";
        } catch (const FormatException& error) {
            EXPECT_FALSE(error.toString().contains(QStringLiteral("hunter2"))) << error.toString().toStdString();
            EXPECT_FALSE(error.toString().contains(QStringLiteral("1e400"))) << error.toString().toStdString();
        } catch (...) {
            ADD_FAILURE() << "not a FormatException";
        }
    }
}

// The parser itself copes with any depth, but copying or writing a value recurses once per level:
// a small hostile text of nested brackets would overflow the stack later, so it is refused here.
TEST(JsonText, NestingIsBounded)
{
    // Depth 3 gives "[[[]]]": well-formed text, so a refusal can only come from its depth.
    const auto nested = [](int depth) {
        return QByteArray(depth, '[') + QByteArray(depth, ']');
    };
    // 100 levels must pass and 200000 must not; the tests leave open where between them the limit
    // lies.
    EXPECT_NO_THROW((void)parseJson(nested(100)));
    // Brackets inside a text, escaped quotes included, are no nesting.
    EXPECT_NO_THROW((void)parseJson("{\"t\": \"\\\"" + QByteArray(1000, '[') + "\"}"));
    EXPECT_THROW((void)parseJson(nested(200000)), FormatException);
    const int depth = 200000;
    QByteArray objects;
    // Builds the same depth out of objects, since braces have to count as well as brackets. With
    // two levels the text would be {"a":{"a":1}}.
    for (int i = 0; i < depth; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + QByteArray(depth, '}');
    EXPECT_THROW((void)parseJson(objects), FormatException);
}

} // namespace
} // namespace sonorell
