/*
 * Checks the records exchanged with the back end and the environment settings by reading JSON,
 * comparing the fields and writing the record back as text. Failing reads go through
 * readFailureOf, which gives the wrapped error's type, its text and the input data it carries. For
 * customers and environments the tests also require that private values are masked in that data.
 * Expected JSON is compared as whole text, so key order and the leaving out of keys count as well
 * as the values.
 */
#include "common/exception_handling/exceptions/http_exceptions.h"
#include "common/models/api_error/api_error.h"
#include "common/models/avdl/asset_variant_download_link.h"
#include "common/models/customer_detail_dto/customer_detail_dto.h"
#include "common/models/environment/environment_key.h"
#include "common/models/environment/environment_model.h"
#include "common/models/group_dto/group_dto.h"
#include "common/models/user/environment.h"
#include "common/models/read_failure.h"
#include "common/utils/text_forms.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

TEST(ApiError, EveryKeyIsOptionalAndOnlySetKeysAreWritten)
{
    const ApiError empty = ApiError::fromJson(json("{}"));
    EXPECT_EQ(empty, ApiError());
    EXPECT_EQ(jsonText(empty.toJson()), QStringLiteral("{}"));

    // A null value reads the same as an absent key, so only the message is set.
    EXPECT_EQ(ApiError::fromJson(json(R"({"status": null, "message": "m", "debugMessage": null})")),
              ApiError(std::nullopt, std::nullopt, QStringLiteral("m")));

    // The input is compact and has its keys in writing order, so it can be compared directly with
    // the written text.
    const char* full = R"({"status":"NOT_FOUND","timestamp":"t","message":"m","debugMessage":"d"})";
    EXPECT_EQ(jsonText(ApiError::fromJson(json(full)).toJson()), QString::fromLatin1(full));
    EXPECT_EQ(jsonText(ApiError(std::nullopt, QStringLiteral("t")).toJson()), QStringLiteral(R"({"timestamp":"t"})"));

    // A number, a list and a document that is no object must all fail. The error carries the whole
    // input unchanged, as nothing in this record is masked.
    for (const char* input : {R"({"status": 404})", R"({"debugMessage": ["x"]})", "[]"}) {
        const ReadFailure failure = readFailureOf([&] { ApiError::fromJson(json(input)); });
        EXPECT_TRUE(failure.failed) << input;
        EXPECT_EQ(failure.data, jsonText(json(input))) << input;
    }
}

TEST(ApiError, TheApiExceptionCarriesIt)
{
    const ApiException error(500, QStringLiteral("GET /x"),
                             ApiError::fromJson(json(R"({"status": "INTERNAL", "message": "boom"})")));
    EXPECT_EQ(error.apiError().status(), QStringLiteral("INTERNAL"));
    // The status line shows the text from the API error, not the HTTP code 500 given to the
    // constructor. The form ends with a line break and four spaces, which are part of the expected
    // text.
    EXPECT_EQ(error.toString(), QStringLiteral("ApiException\nstatus: INTERNAL\nmessage: boom\n    "));
}

// The keys stand in the order toJson writes them and the birth date is already in its written
// form, because the test expects this exact text back. The second group has no name or comment,
// which also covers leaving those out.
const char* const kFullCustomer =
    R"({"id":"c-1","email":"e@x.org","username":"user","nickname":"nick","comment":"c","firstname":"F",)"
    R"("lastname":"L","address":"A","birthDate":"2001-02-03T04:05:06.000Z","zendeskUrl":"https://z",)"
    R"("language":"de","country":"DE","state":"BY","postalCode":"80331","city":"M",)"
    R"("lastBlockingStatusUpdate":1700000000000,"blocked":false,"anonymous":true,"labels":["a","b"],)"
    R"("groups":[{"id":1,"name":"all","comment":"c","type":"ALL_CUSTOMERS","assignmentIds":[2,3],"aliasIds":[4]},)"
    R"({"id":5,"type":"PERSONAL","assignmentIds":[],"aliasIds":[]}]})";

TEST(CustomerDetailDto, ReadsEveryKeyAndWritesThemBackInOrder)
{
    const CustomerDetailDto customer = CustomerDetailDto::fromJson(json(kFullCustomer));
    EXPECT_EQ(customer.id(), QStringLiteral("c-1"));
    // The value is in the range of milliseconds since the epoch and does not fit into 32 bits.
    EXPECT_EQ(customer.lastBlockingStatusUpdate(), 1700000000000LL);
    EXPECT_EQ(customer.blocked(), false);
    EXPECT_EQ(customer.anonymous(), true);
    EXPECT_EQ(customer.labels(), (QStringList{"a", "b"}));
    // ASSERT stops the test here on a wrong size, since the lines below index into the list.
    ASSERT_EQ(customer.groups().size(), 2);
    EXPECT_EQ(customer.groups()[0], GroupDto(1, QStringLiteral("all"), QStringLiteral("c"),
                                             GroupDtoType::allCustomers, {2, 3}, {4}));
    EXPECT_EQ(customer.groups()[1].type(), GroupDtoType::personal);
    EXPECT_EQ(jsonText(customer.toJson()), QString::fromLatin1(kFullCustomer));
}

TEST(CustomerDetailDto, OptionalKeysAbsentOrNullAreLeftOut)
{
    // Both inputs must give the same result, one with the optional keys absent and one with
    // several of them null.
    for (const char* input : {R"({"email": "e", "username": "u"})",
                              R"({"email": "e", "username": "u", "id": null, "birthDate": null, "blocked": null,
                                  "labels": null, "groups": null, "lastBlockingStatusUpdate": null})"}) {
        const CustomerDetailDto customer = CustomerDetailDto::fromJson(json(input));
        EXPECT_EQ(customer.id(), std::nullopt);
        EXPECT_EQ(customer.anonymous(), std::nullopt);
        EXPECT_TRUE(customer.labels().isEmpty());
        EXPECT_TRUE(customer.groups().isEmpty());
        // Absent single values are left out, but the two lists are written as empty lists even
        // when the input had null or nothing.
        EXPECT_EQ(jsonText(customer.toJson()), QStringLiteral(R"({"email":"e","username":"u","labels":[],"groups":[]})"));
    }
}

TEST(CustomerDetailDto, BadValuesFailTheWholeRead)
{
    // Each row gives the content of an object without its braces and the type of the inner error.
    // A field of the wrong JSON type gives UnexceptedFieldTypeException. A text that cannot be
    // converted, such as "yesterday" or "OTHER", gives DataConvertFailedException, and so does a
    // wrong element in a list of plain values. A group that is no object counts as a wrong field
    // type.
    const struct {
        const char* name;
        const char* extra;
        const char* wrappedType;
    } cases[] = {
        {"email absent", R"("username": "u")", "NoFieldInBlockException"},
        {"email null", R"("email": null, "username": "u")", "UnexceptedFieldTypeException"},
        {"username absent", R"("email": "e")", "NoFieldInBlockException"},
        {"label not a text", R"("email": "e", "username": "u", "labels": [1])", "DataConvertFailedException"},
        {"labels not a list", R"("email": "e", "username": "u", "labels": "a")", "UnexceptedFieldTypeException"},
        {"group not an object", R"("email": "e", "username": "u", "groups": [1])", "UnexceptedFieldTypeException"},
        {"group null", R"("email": "e", "username": "u", "groups": [null])", "UnexceptedFieldTypeException"},
        {"blocking update as a real", R"("email": "e", "username": "u", "lastBlockingStatusUpdate": 5.0)",
         "UnexceptedFieldTypeException"},
        {"anonymous as a number", R"("email": "e", "username": "u", "anonymous": 1)", "UnexceptedFieldTypeException"},
        {"birth date no date", R"("email": "e", "username": "u", "birthDate": "yesterday")",
         "DataConvertFailedException"},
        {"birth date a number", R"("email": "e", "username": "u", "birthDate": 20010203)",
         "UnexceptedFieldTypeException"},
        {"group type unknown", R"("email": "e", "username": "u", "groups": [{"type": "OTHER"}])",
         "DataConvertFailedException"},
        {"group type in other case", R"("email": "e", "username": "u", "groups": [{"type": "custom"}])",
         "DataConvertFailedException"},
        {"group id as a real", R"("email": "e", "username": "u", "groups": [{"id": 1.5}])",
         "UnexceptedFieldTypeException"},
        {"group id as a text", R"("email": "e", "username": "u", "groups": [{"id": "1"}])",
         "UnexceptedFieldTypeException"},
        {"assignment id as a real", R"("email": "e", "username": "u", "groups": [{"assignmentIds": [1.0]}])",
         "DataConvertFailedException"},
        {"alias ids not a list", R"("email": "e", "username": "u", "groups": [{"aliasIds": "x"}])",
         "UnexceptedFieldTypeException"},
    };
    for (const auto& c : cases) {
        // The braces are added here, so the row "email absent" becomes {"username": "u"}.
        const Json input = json((std::string("{") + c.extra + "}").c_str());
        const ReadFailure failure = readFailureOf([&] { CustomerDetailDto::fromJson(input); });
        ASSERT_TRUE(failure.failed) << c.name;
        EXPECT_EQ(failure.wrappedType, QString::fromLatin1(c.wrappedType)) << c.name;
        // The data must be there for customers too: masking hides values but must not drop the
        // input altogether.
        EXPECT_FALSE(failure.data.isEmpty()) << c.name;
    }
}

TEST(CustomerDetailDto, ErrorDataKeepsTheShapeButNotThePersonalValues)
{
    // The birth date is malformed on purpose, since a read that succeeds would carry no error
    // data. It is itself a personal value, so the failing field must be masked as well.
    const Json input = json(R"({"id": "c-1", "email": "alice@example.org", "username": "alice", "firstname": "Alice",
                                "lastname": "Liddell", "address": "Rabbit Hole 1", "postalCode": "12345",
                                "city": "Wonderland", "birthDate": "1852-05-04-not", "language": "en"})");
    const ReadFailure failure = readFailureOf([&] { CustomerDetailDto::fromJson(input); });
    ASSERT_TRUE(failure.failed);
    // The keys and their order survive, so the error still shows which fields were sent. Only the
    // id and the language keep their values.
    EXPECT_EQ(failure.data,
              QStringLiteral(R"({"id":"c-1","email":"***","username":"***","firstname":"***","lastname":"***",)"
                             R"("address":"***","postalCode":"***","city":"***","birthDate":"***","language":"en"})"));
    // This searches the error's text, not its data, because a conversion error could quote the
    // value it failed on. The search is case-sensitive, so the user name and the first name are
    // both listed.
    for (const char* secret : {"alice", "Alice", "Liddell", "Rabbit", "12345", "Wonderland", "1852"}) {
        EXPECT_FALSE(failure.text.contains(QString::fromLatin1(secret))) << secret;
    }
}

TEST(CustomerDetailDto, BirthDateIsAnIso8601Instant)
{
    // All rows are built on this one instant in UTC. The third row has 05:05:06 at an offset of
    // +01:00, which is 04:05:06 in UTC, so it must read as the same moment.
    const QDateTime instant(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    const struct {
        const char* text;
        QDateTime expected;
        const char* written;
    } cases[] = {
        {"2001-02-03T04:05:06.000Z", instant, "2001-02-03T04:05:06.000Z"},
        {"2001-02-03T04:05:06Z", instant, "2001-02-03T04:05:06.000Z"},
        {"2001-02-03T05:05:06.000+01:00", instant, "2001-02-03T04:05:06.000Z"},
        {"2001-02-03T04:05:06.250Z", instant.addMSecs(250), "2001-02-03T04:05:06.250Z"},
    };
    for (const auto& c : cases) {
        const Json input = {{"email", "e"}, {"username", "u"}, {"birthDate", c.text}};
        const CustomerDetailDto customer = CustomerDetailDto::fromJson(input);
        ASSERT_TRUE(customer.birthDate().has_value()) << c.text;
        // Comparing milliseconds since the epoch checks the moment alone, whatever time zone the
        // date was read with.
        EXPECT_EQ(customer.birthDate()->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.text;
        // Writing gives UTC with three digits of milliseconds, so an input without a fraction
        // comes back with ".000" and one with an offset comes back converted.
        EXPECT_EQ(customer.toJson()["birthDate"], c.written) << c.text;
    }
    // Dates that do not exist, 30 February and month 13, must fail and not roll over into the next
    // month or year. An empty text is an error too and does not count as absent.
    for (const char* text : {"yesterday", "", "2001-02-30T04:05:06Z", "2001-13-03"}) {
        const Json input = {{"email", "e"}, {"username", "u"}, {"birthDate", text}};
        EXPECT_TRUE(readFailureOf([&] { CustomerDetailDto::fromJson(input); }).failed) << text;
    }
}

TEST(GroupDto, TypeTextsAndTheOptionalType)
{
    // Each type has two texts that must not be mixed up: the back end's, as in "ALL_CUSTOMERS",
    // and the enum's text form, as in "GroupDtoType.allCustomers".
    const struct {
        GroupDtoType type;
        const char* jsonText;
        const char* textForm;
    } cases[] = {
        {GroupDtoType::allCustomers, "ALL_CUSTOMERS", "GroupDtoType.allCustomers"},
        {GroupDtoType::custom, "CUSTOM", "GroupDtoType.custom"},
        {GroupDtoType::personal, "PERSONAL", "GroupDtoType.personal"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(groupDtoTypeJsonText(c.type), QString::fromLatin1(c.jsonText));
        EXPECT_EQ(groupDtoTypeFromJsonText(QString::fromLatin1(c.jsonText)), c.type);
        EXPECT_EQ(textForm(c.type), QString::fromLatin1(c.textForm));
        // A group with nothing but a type is readable, which shows that its other keys are
        // optional.
        const GroupDto group = GroupDto::fromJson({{"type", c.jsonText}});
        EXPECT_EQ(group.toJson()["type"], c.jsonText);
    }

    // A null type reads as none and is left out when written, like the missing comment, while both
    // id lists appear as empty lists.
    const GroupDto untyped = GroupDto::fromJson(json(R"({"id": 9, "name": "n", "type": null})"));
    EXPECT_EQ(untyped.type(), std::nullopt);
    EXPECT_TRUE(untyped.assignmentIds().isEmpty());
    EXPECT_EQ(jsonText(untyped.toJson()), QStringLiteral(R"({"id":9,"name":"n","assignmentIds":[],"aliasIds":[]})"));
}

TEST(AssetVariantDownloadLink, ReadsAllFourKeysAndHasItsTextForm)
{
    const char* input = R"({"assetVariantId":7,"productionCode":"P","link":"L","hash":"H"})";
    const AssetVariantDownloadLink link = AssetVariantDownloadLink::fromJson(json(input));
    EXPECT_EQ(link, AssetVariantDownloadLink(7, QStringLiteral("P"), QStringLiteral("L"), QStringLiteral("H")));
    // The text form leaves out the link, and the comma and two spaces before the closing brace
    // belong to it.
    EXPECT_EQ(link.toString(), QStringLiteral("{ AVId:7, PC:P, Hash: H,  }"));
    EXPECT_EQ(jsonText(link.toJson()), QString::fromLatin1(input));
    // Back-end ids are 64-bit.
    EXPECT_EQ(AssetVariantDownloadLink::fromJson(
                  json(R"({"assetVariantId":5000000000,"productionCode":"P","link":"L","hash":"H"})"))
                  .assetVariantId(),
              5000000000LL);

    // All four keys are required, and null does not count as a value. The id must be a JSON
    // integer: 7.0 is refused although it is a whole number, as is the text "7".
    for (const char* bad : {R"({"assetVariantId":"7","productionCode":"P","link":"L","hash":"H"})",
                            R"({"assetVariantId":7.0,"productionCode":"P","link":"L","hash":"H"})",
                            R"({"assetVariantId":7,"productionCode":"P","hash":"H"})",
                            R"({"assetVariantId":7,"productionCode":"P","link":"L","hash":null})",
                            R"({"productionCode":"P","link":"L","hash":"H"})"}) {
        const ReadFailure failure = readFailureOf([&] { AssetVariantDownloadLink::fromJson(json(bad)); });
        EXPECT_TRUE(failure.failed) << bad;
        // The data is the whole input with no masking, link included.
        EXPECT_EQ(failure.data, jsonText(json(bad))) << bad;
    }
}

// The secret and the password have values that appear nowhere else in the document, so finding one
// in an error can only mean that it leaked.
const char* const kEnvironment =
    R"({"ORRIN_CLIENT_ID":"client","ORRIN_CLIENT_SECRET":"s3cr3t-value","ANONYMOUS_USER_NAME":"anon",)"
    R"("ANONYMOUS_USER_PASSWORD":"pa55word-value","ORRIN_TAC_URL":"https://tac","ORRIN_AUTH_URL":"https://auth"})";

TEST(EnvironmentModel, ReadsSixRequiredTexts)
{
    const EnvironmentModel model = EnvironmentModel::fromJson(json(kEnvironment));
    EXPECT_EQ(model.orrinClientId(), QStringLiteral("client"));
    EXPECT_EQ(model.orrinClientSecret(), QStringLiteral("s3cr3t-value"));
    EXPECT_EQ(model.anonymousUserName(), QStringLiteral("anon"));
    EXPECT_EQ(model.anonymousUserPassword(), QStringLiteral("pa55word-value"));
    EXPECT_EQ(model.orrinTacUrl(), QStringLiteral("https://tac"));
    EXPECT_EQ(model.orrinAuthUrl(), QStringLiteral("https://auth"));

    // Environment shares ownership of a constant model, so it is given its own copy of the one
    // read above.
    const Environment environment(std::make_shared<const EnvironmentModel>(model));
    EXPECT_EQ(environment.model().orrinAuthUrl(), QStringLiteral("https://auth"));
}

TEST(EnvironmentModel, AFailedReadCarriesNoSecret)
{
    const Json complete = json(kEnvironment);
    std::vector<std::pair<const char*, Json>> cases;
    // Each of the six keys gives two cases, one with the key removed and one with it null. With
    // the three special cases below that makes 15 inputs.
    for (const auto& [key, value] : complete.items()) {
        Json missing = complete;
        missing.erase(key);
        cases.emplace_back("missing key", missing);
        Json null = complete;
        null[key] = nullptr;
        cases.emplace_back("null value", null);
    }
    // The secret is a number here, so masking must go by the key and not only cover texts.
    Json numericSecret = complete;
    numericSecret["ORRIN_CLIENT_SECRET"] = 1234567;
    cases.emplace_back("secret of the wrong type", numericSecret);
    // The password sits inside an object under a key that is not masked itself, so hiding only the
    // top-level values would let it through.
    Json nested = complete;
    nested["ORRIN_AUTH_URL"] = Json{{"ANONYMOUS_USER_PASSWORD", "pa55word-value"}};
    cases.emplace_back("password nested", nested);
    // A bare text has no key that marks it as secret, so the data must not simply repeat an input
    // that is no object.
    cases.emplace_back("no object", Json("s3cr3t-value"));

    for (const auto& [name, input] : cases) {
        const ReadFailure failure = readFailureOf([&] { EnvironmentModel::fromJson(input); });
        ASSERT_TRUE(failure.failed) << name;
        for (const char* secret : {"s3cr3t-value", "pa55word-value", "1234567"}) {
            // Both the data and the message are searched, because a value could slip into either
            // one.
            EXPECT_FALSE(failure.data.contains(QString::fromLatin1(secret))) << name;
            EXPECT_FALSE(failure.text.contains(QString::fromLatin1(secret))) << name;
        }
    }

    // With one key missing, the rest must stay readable: the client id, the user name and the
    // remaining address are shown, and only the secret and the password become "***".
    Json withoutAuth = complete;
    withoutAuth.erase("ORRIN_AUTH_URL");
    EXPECT_EQ(readFailureOf([&] { EnvironmentModel::fromJson(withoutAuth); }).data,
              QStringLiteral(R"({"ORRIN_CLIENT_ID":"client","ORRIN_CLIENT_SECRET":"***","ANONYMOUS_USER_NAME":"anon",)"
                             R"("ANONYMOUS_USER_PASSWORD":"***","ORRIN_TAC_URL":"https://tac"})"));
}

TEST(EnvironmentKey, GetNextAlternates)
{
    EXPECT_EQ(EnvironmentKeyExtension::getNext(EnvironmentKey::production), EnvironmentKey::staging);
    EXPECT_EQ(EnvironmentKeyExtension::getNext(EnvironmentKey::staging), EnvironmentKey::production);
    // Taking the next key twice must lead back to the start, which holds only while the two keys
    // form a cycle.
    for (const EnvironmentKey key : {EnvironmentKey::production, EnvironmentKey::staging}) {
        EXPECT_EQ(EnvironmentKeyExtension::getNext(EnvironmentKeyExtension::getNext(key)), key);
    }
    EXPECT_EQ(toString(EnvironmentKey::staging), QStringLiteral("EnvironmentKey.staging"));
}

} // namespace
