/*
 * Checks how demo mode links are turned into a parameter set and how the password in them is kept
 * out of reports and logs. Templates are filled with freshly encrypted passwords and parsed by a
 * new handler per case; the set, its values, the validity and the report are compared, and then
 * the report and the captured log are searched for secrets. Further groups cover the URL helpers,
 * the decryption of the password with its fallback to the raw text, and the choice of key and IV.
 * The error capture is created ahead of the settings and the objects under test.
 */
#include "common/utils/uri_handling/sr_url_parameter_handler.h"

#include "common/utils/uri_handling/sr_demo_mode_parameter_set.h"
#include "common/utils/uri_handling/sr_password_parameter.h"
#include "common/utils/uri_handling/url_util.h"
#include "support/demo_link_cipher.h"
#include "support/reported_errors.h"
#include "support/test_protected_settings.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

const QString kPassword = QStringLiteral("gm-Secret!42");
// The "!" is not a Base64 character, so this can never pass for a ciphertext and has to be kept as
// typed.
const QString kRawPassword = QStringLiteral("raw-Pa55!");
const QString kHost = QStringLiteral("content.example.test");

// Every key of the set with its value, in the set's order.
QString valuesText(const SRUrlParameterSet& set)
{
    QStringList pairs;
    for (const auto& parameter : set.all()) {
        pairs << parameter->key() + QLatin1Char('=') + parameter->value();
    }
    return pairs.join(QLatin1Char('&'));
}

// Empty lines are skipped, so a line break at the end of the report does not hide its last text.
// An empty report gives an empty string.
QString lastLine(const QString& report)
{
    const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

// One link and everything that parsing it must give. Validity and failure are separate: a link
// that lacks a required pair is invalid but raises no error, so RequiredParameterMissing has both
// flags false and its report ends with the link.
struct ParseCase {
    const char* name;
    // "{cipher}" stands for the encrypted password, "{token}" for the Base64 form of
    // kTokenPairs, "{badPadding}" for a ciphertext whose padding is wrong.
    const char* link;
    // The set's type name, decided by the version: 1 and 2 have sets of their own, while any other
    // number gets the default set, which holds just version, user and password. A link whose
    // version cannot be read also ends with the default set, left empty.
    const char* set;
    bool valid;
    // Compared with valuesText() after the placeholders are filled. For a broken link it shows how
    // far parsing came before it stopped.
    const char* values;
    // The report's last line: the failure, or the link as it may be shown.
    const char* last;
    // Decides whether the report needs its error section and whether exactly one error must have
    // been reported.
    bool failed;
    // The host the settings name for full https links. With an empty one, no foreign link may
    // match by accident, but the /demo_mode path still has to work.
    const char* host = "content.example.test";
};

// The pairs are joined as in a plain link. The password goes in before the whole text is encoded,
// so the token hides the ciphertext in a second layer of Base64.
const char* const kTokenPairs = "version=2&user=demo&password={cipher}&scene_index=3";

// A fresh handler per case over the tests' protected settings, with the log and the reported
// errors captured.
class ParseTest : public ::testing::TestWithParam<ParseCase> {
protected:
    // The order of the replacements does not matter, because the inserted texts are Base64 and
    // contain no braces that could form another placeholder. Expected texts pass through here as
    // well, so they carry the same ciphertext as the link.
    QString fill(QString text) const
    {
        text.replace(QStringLiteral("{token}"), token);
        text.replace(QStringLiteral("{badPadding}"), badPadding);
        return text.replace(QStringLiteral("{cipher}"), cipher);
    }

    // Members are built in the order they are declared. The capture has to run before the settings
    // and the handler can log anything, and the cipher must exist before the token is made from
    // it.
    ReportedErrors errors { true };
    TestProtectedSettings settings { demoLinkSettings(QString::fromUtf8(GetParam().host)) };
    const QString cipher = encryptDemoPassword(kPassword.toUtf8());
    // Decrypts to sixteen zero bytes. Zero is no valid PKCS#7 padding length, which runs from 1 to
    // 16, so the removal of the padding has to fail.
    const QString badPadding = encryptDemoPassword(QByteArray(16, '\0'), false);
    const QString token = QString::fromLatin1(
        QString::fromUtf8(kTokenPairs).replace(QStringLiteral("{cipher}"), cipher).toUtf8().toBase64());
};

TEST_P(ParseTest, FillsTheSetOfTheVersionAndReportsWithoutThePassword)
{
    const ParseCase& expected = GetParam();
    SRUrlParameterHandler handler(settings.handler);

    const SRUrlParseResult result = handler.parse(fill(QString::fromUtf8(expected.link)));

    // Even a link that fails has to come with a set; the checks below read it without asking
    // again.
    ASSERT_TRUE(result.parameterSet);
    EXPECT_STREQ(result.parameterSet->typeName(), expected.set);
    EXPECT_EQ(result.isValid, expected.valid);
    EXPECT_EQ(valuesText(*result.parameterSet), fill(QString::fromUtf8(expected.values)));
    // The map handed out by the result has to agree with the set it was made from.
    EXPECT_EQ(result.parameters().value(QStringLiteral("user")),
        result.parameterSet->parameter(QStringLiteral("user"))->value());
    EXPECT_EQ(lastLine(result.text), fill(QString::fromUtf8(expected.last)));
    EXPECT_TRUE(result.text.startsWith(QStringLiteral("URI:\n")));
    EXPECT_EQ(result.text.contains(QStringLiteral("\n\nError :\n")), expected.failed);
    // A failure is reported exactly once, in the same words as the report's last line. A link that
    // is merely incomplete reports nothing.
    EXPECT_EQ(errors.texts(),
        expected.failed ? QStringList { fill(QString::fromUtf8(expected.last)) } : QStringList());
    // Numbers never count as set, whatever they hold.
    if (const SRParameter* scene = result.parameterSet->parameter(QStringLiteral("scene_index"))) {
        EXPECT_FALSE(scene->isSet());
    }

    const QStringList lines = errors.capture.lines();
    // Without any captured line the search below would pass without having checked anything.
    ASSERT_FALSE(lines.isEmpty());
    // Pieces too: a key cut at the cipher's padding, or lower-cased, must not show it either.
    for (const QString& secret :
        { kPassword, kRawPassword, QStringLiteral("Pa55"), cipher.left(16), badPadding, token }) {
        // The password may stand in the parameter set, but neither in the report nor in the log.
        // Every secret is searched for in every case, although a given link carries just some of
        // them.
        EXPECT_FALSE(result.text.contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
        }
    }
}

// Links are split into pairs before escapes are decoded, which explains the escaped rows. In
// "password%3D{cipher}" the first literal "=" is the padding at the end of the Base64 text, so the
// key is a long unknown one, the password stays missing and the link is invalid without an error.
// Values filled before a broken pair stay: "&broken" at the end keeps user and password, while an
// empty user right after version=2 leaves both empty.
INSTANTIATE_TEST_SUITE_P(Links, ParseTest,
    ::testing::Values(
        ParseCase { "V2SceneIndexHeldNotSet",
            "/demo_mode?version=2&user=demo&password={cipher}&scene_index=3", "SRDemoModeParameterSetV2",
            true,
            "version=2&user=demo&password=gm-Secret!42&preset_alias_id=&preset_alias_pc=&skin_alias_id="
            "&skin_alias_pc=&scene_index=3&scene_name=",
            "/demo_mode?version=2&user=demo&password=***&scene_index=3", false },
        ParseCase { "Version1", "/demo_mode?version=1&user=demo&password={cipher}&scene_index=3",
            "SRDemoModeParameterSetV1", true, "version=1&user=demo&password=gm-Secret!42&preset_id=&skin_id=",
            "/demo_mode?version=1&user=demo&password=***&scene_index=3", false },
        ParseCase { "OtherVersionLaterPairWinsUnknownIgnored",
            "/demo_mode?version=7&user=first&password={cipher}&extra=1&user=demo",
            "SRDemoModeParameterSetDefault", true, "version=7&user=demo&password=gm-Secret!42",
            "/demo_mode?version=7&user=first&password=***&extra=1&user=demo", false },
        ParseCase { "UpperCaseKeys", "/demo_mode?VERSION=2&User=demo&PassWord={cipher}",
            "SRDemoModeParameterSetV2", true,
            "version=2&user=demo&password=gm-Secret!42&preset_alias_id=&preset_alias_pc=&skin_alias_id="
            "&skin_alias_pc=&scene_index=&scene_name=",
            "/demo_mode?VERSION=2&User=demo&PassWord=***", false },
        ParseCase { "NoVersionPair", "/demo_mode?user=demo&password={cipher}",
            "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Missing required parameters.", true },
        ParseCase { "Base64Token", "/demo_mode?{token}", "SRDemoModeParameterSetV2", true,
            "version=2&user=demo&password=gm-Secret!42&preset_alias_id=&preset_alias_pc=&skin_alias_id="
            "&skin_alias_pc=&scene_index=3&scene_name=",
            "/demo_mode?***", false },
        ParseCase { "NotBase64Token", "/demo_mode?%%{cipher}", "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Invalid Base64 text: illegal character.", true },
        ParseCase { "NoQuestionMark", "/demo_mode", "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Unknown URI given: /demo_mode", true },
        ParseCase { "OtherPath", "/other?version=2&user=demo&password={cipher}",
            "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Unknown URI given: /other?version=2&user=demo&password=***", true },
        ParseCase { "OtherPathWithToken", "/other?{token}", "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Unknown URI given: /other?***", true },
        ParseCase { "VersionInLetters", "/demo_mode?version=two&user=demo&password={cipher}",
            "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Version parameter is not an integer. Value:two", true },
        ParseCase { "PresetIdNotANumber",
            "/demo_mode?version=1&user=demo&password={cipher}&preset_id=abc&skin_id=4",
            "SRDemoModeParameterSetV1", true,
            "version=1&user=demo&password=gm-Secret!42&preset_id=&skin_id=4",
            "/demo_mode?version=1&user=demo&password=***&preset_id=abc&skin_id=4", false },
        ParseCase { "EmptyValueAfterTheSetWasChosen", "/demo_mode?version=2&user=&password={cipher}",
            "SRDemoModeParameterSetV2", false,
            "version=2&user=&password=&preset_alias_id=&preset_alias_pc=&skin_alias_id=&skin_alias_pc="
            "&scene_index=&scene_name=",
            "Value is empty. Value:user=", true },
        ParseCase { "EmptyKey", "/demo_mode?version=7&user=demo&=x&password={cipher}",
            "SRDemoModeParameterSetDefault", false, "version=7&user=demo&password=", "Key is empty. Value:=x",
            true },
        ParseCase { "PairWithoutEqualsKeepsWhatCameBefore",
            "/demo_mode?version=7&user=demo&password={cipher}&broken", "SRDemoModeParameterSetDefault", false,
            "version=7&user=demo&password=gm-Secret!42", "Not a key/value pair : broken", true },
        ParseCase { "RequiredParameterMissing", "/demo_mode?version=2&user=demo&passwords=x",
            "SRDemoModeParameterSetV2", false,
            "version=2&user=demo&password=&preset_alias_id=&preset_alias_pc=&skin_alias_id=&skin_alias_pc="
            "&scene_index=&scene_name=",
            "/demo_mode?version=2&user=demo&passwords=x", false },
        ParseCase { "PasswordNotBase64StaysRaw", "/demo_mode?version=7&user=demo&password=raw-Pa55!",
            "SRDemoModeParameterSetDefault", true, "version=7&user=demo&password=raw-Pa55!",
            "/demo_mode?version=7&user=demo&password=***", false },
        ParseCase { "PasswordBadPaddingStaysRaw", "/demo_mode?version=7&user=demo&password={badPadding}",
            "SRDemoModeParameterSetDefault", true, "version=7&user=demo&password={badPadding}",
            "/demo_mode?version=7&user=demo&password=***", false },
        ParseCase { "ProductionHostLink",
            "https://content.example.test/demo?version=7&user=demo&password={cipher}",
            "SRDemoModeParameterSetDefault", true, "version=7&user=demo&password=gm-Secret!42",
            "https://content.example.test/demo?version=7&user=demo&password=***", false },
        ParseCase { "EmptyHostNeverMatches",
            "https://elsewhere.example/x?version=7&user=demo&password={cipher}",
            "SRDemoModeParameterSetDefault", false, "version=&user=&password=",
            "Unknown URI given: https://elsewhere.example/x?version=7&user=demo&password=***", true, "" },
        // Malformed links whose password pair shows only once "%xx" escapes are decoded.
        ParseCase { "EscapedEqualsAfterPassword", "/demo_mode?version=7&user=demo&password%3Draw-Pa55!",
            "SRDemoModeParameterSetDefault", false,
            "version=7&user=demo&password=", "Not a key/value pair : password=***", true },
        ParseCase { "EscapedEqualsBeforeCipherPadding", "/demo_mode?version=7&user=demo&password%3D{cipher}",
            "SRDemoModeParameterSetDefault", false,
            "version=7&user=demo&password=", "/demo_mode?version=7&user=demo&password=***", false },
        ParseCase { "WholeQueryEscaped", "/demo_mode?version%3D7%26user%3Ddemo%26password%3Draw-Pa55!",
            "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Not a key/value pair : version=7&user=demo&password=***", true },
        ParseCase { "EscapedTwice", "/demo_mode?version=7&user=demo&password%253Draw-Pa55!",
            "SRDemoModeParameterSetDefault", false,
            "version=7&user=demo&password=", "Not a key/value pair : password=***", true },
        ParseCase { "EscapedPairInTheVersion", "/demo_mode?user=demo&version=7%26password%3Draw-Pa55!",
            "SRDemoModeParameterSetDefault", false,
            "version=&user=&password=", "Version parameter is not an integer. Value:7&password=***", true },
        ParseCase { "EscapedPairInAValue", "/demo_mode?version=7&user=demo%26password%3Draw-Pa55!",
            "SRDemoModeParameterSetDefault", false, "version=7&user=demo%26password%3Draw-Pa55!&password=",
            "/demo_mode?version=7&user=demo&password=***", false },
        // A literal pair hides its whole value, escaped "&" included.
        ParseCase { "EscapedAmpersandInsideThePassword",
            "/demo_mode?version=7&user=demo&password=raw%26Pa55!", "SRDemoModeParameterSetDefault", true,
            "version=7&user=demo&password=raw%26Pa55!", "/demo_mode?version=7&user=demo&password=***",
            false },
        ParseCase { "EmptyHostKeepsDemoModePath", "/demo_mode?version=7&user=demo&password={cipher}",
            "SRDemoModeParameterSetDefault", true, "version=7&user=demo&password=gm-Secret!42",
            "/demo_mode?version=7&user=demo&password=***", false, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlUtilTest, RedactsEveryPasswordValueAndSplitsAtTheFirstEquals)
{
    // A value runs up to the next "&", so "x=y" is hidden as a whole. The key matches in any case
    // and keeps its spelling, an empty password is masked like a filled one, and the "c" without
    // "=" is left alone.
    EXPECT_EQ(UrlUtil::redactPassword(QStringLiteral("a=1&PASSWORD=x=y&b=2&password=&c")),
        QStringLiteral("a=1&PASSWORD=***&b=2&password=***&c"));
    // The key is lower-cased, but the value keeps its case and its own "=" signs, which Base64
    // padding needs.
    EXPECT_EQ(UrlUtil::splitKeyValue(QStringLiteral("Password=ab+/c==")),
        (std::pair<QString, QString> { QStringLiteral("password"), QStringLiteral("ab+/c==") }));
}

// Unlike Qt's lenient decoder, a stray "%" or bytes that are not UTF-8 fail instead of turning
// into other characters.
TEST(UrlUtilTest, DecodeComponentIsStrict)
{
    // Decoding happens once, so "%2525" gives "%25" and not "%". A "+" stays a plus and does not
    // become a space, and letters that were never escaped pass through. An escape needs two hex
    // digits, so "%4" at the end fails, and so does %FF, a byte that cannot occur in UTF-8.
    const std::vector<std::pair<QString, std::optional<QString>>> cases {
        { QStringLiteral("/home/gm/a%20b%C3%B6.srpreset"), QStringLiteral("/home/gm/a bö.srpreset") },
        { QStringLiteral("Höhle & Wald+1"), QStringLiteral("Höhle & Wald+1") },
        { QStringLiteral("%2525"), QStringLiteral("%25") },
        { QStringLiteral("100%.srpreset"), std::nullopt },
        { QStringLiteral("end%4"), std::nullopt },
        { QStringLiteral("%zz"), std::nullopt },
        { QStringLiteral("bad%FFutf8"), std::nullopt },
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(UrlUtil::decodeComponent(text), decoded) << text.toStdString();
    }
}

// The password alone, over the tests' key and IV.
class PasswordTest : public ::testing::Test {
protected:
    // Picks the log messages about a failed decryption, so that tests can require none of them or
    // exactly one.
    QStringList failures() const
    {
        return errors.capture.messagesContaining(QStringLiteral("Parsing the password failed."));
    }

    // The order of these members matters: the capture comes first so that it sees whatever the
    // others log, and the password is built last because it takes the handler from the settings.
    ReportedErrors errors { true };
    TestProtectedSettings settings { demoLinkSettings() };
    SRPasswordParameter password { settings.handler };
};

TEST_F(PasswordTest, DecryptsWhatTheTestKeyEncrypted)
{
    // The samples cover characters of several bytes and a text of exactly 16 bytes. The latter
    // fills one AES block, so PKCS#7 adds a whole further block of padding that has to be removed
    // again.
    for (const QString& plain :
        { kPassword, QStringLiteral("Pässwörd ✓"), QStringLiteral("exactly sixteen!") }) {
        const SRPasswordParameter::Decrypted decrypted
            = password.decrypt(encryptDemoPassword(plain.toUtf8()));
        EXPECT_TRUE(decrypted.success) << plain.toStdString();
        EXPECT_EQ(decrypted.plaintext, plain);
    }
    // Malformed UTF-8 is replaced, not refused.
    const SRPasswordParameter::Decrypted lenient = password.decrypt(encryptDemoPassword("ok\xff"));
    EXPECT_TRUE(lenient.success);
    // The byte 0xFF is invalid in UTF-8 and turns into the replacement character U+FFFD, while the
    // text before it survives.
    EXPECT_EQ(lenient.plaintext, QStringLiteral("ok") + QChar(0xFFFD));
    // Covers the malformed text too: replacing a character is not logged as a failure.
    EXPECT_TRUE(failures().isEmpty());

    // The same decryption reached through setValue(): the parameter is given the ciphertext and
    // value() hands out the plain password.
    password.setValue(encryptDemoPassword(kPassword.toUtf8()));
    EXPECT_TRUE(password.isSet());
    EXPECT_EQ(password.value(), kPassword);
}

// A password text that cannot be decrypted, and the reason that the log has to give for it.
struct FailureCase {
    const char* name;
    QString text;
    const char* error;
};

// PasswordTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PasswordFailureTest : public PasswordTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(PasswordFailureTest, IsLoggedOnceAndTheRawTextStays)
{
    password.setValue(GetParam().text);

    // The undecrypted text counts as a value, so a password written in the clear still makes the
    // required parameter present.
    EXPECT_TRUE(password.isSet());
    EXPECT_EQ(password.value(), GetParam().text);
    // One attempt must give one message; the assertion also guards the first() calls below.
    ASSERT_EQ(failures().size(), 1);
    EXPECT_TRUE(failures().first().contains(QString::fromUtf8(GetParam().error)))
        << failures().first().toStdString();
    // The failure goes to the log only. It is not raised as a reported error, unlike a link that
    // cannot be parsed.
    EXPECT_TRUE(errors.texts().isEmpty());
}

// Each row stops at a different stage: at decoding the Base64, at the padding after decryption,
// and at the length check. The 15 bytes of the last row are valid Base64 but one byte short of an
// AES block of 16.
INSTANTIATE_TEST_SUITE_P(Texts, PasswordFailureTest,
    ::testing::Values(FailureCase { "BadBase64", kRawPassword, "Invalid Base64 text: illegal character." },
        FailureCase {
            "BadPadding", encryptDemoPassword(QByteArray(16, '\0'), false), "Invalid PKCS#7 padding." },
        FailureCase { "PartialBlock", QString::fromLatin1(QByteArray(15, 'x').toBase64()),
            "Invalid ciphertext length 15: not a whole number of AES blocks." }),
    [](const auto& info) { return std::string(info.param.name); });

// The key and IV that demo links are produced with, unless a deployment names others.
const QString kLinkKey = QStringLiteral("Mq7#vbTzh2Wk9pLx4sNd8gRf6jYc3HuA");
// This pair has to match what the program uses when nothing is configured, since the cases below
// encrypt with it and expect an unconfigured parameter to decrypt the result. The key has 32
// characters, as AES-256 needs, and the IV has 16, one block.
const QString kLinkIv = QStringLiteral("Zk4Wq8Ht2Bn6Vx9P");

// Keeps apart what the program is configured with and what the link was encrypted with, so that a
// row can let the two disagree.
struct KeyCase {
    const char* name;
    nlohmann::json settings;
    // What the link's producer encrypted with.
    QString key;
    QString iv;
    // If false, the value has to remain the ciphertext exactly as it was given, and a failure must
    // have been logged.
    bool decrypts;
    // The logged failure when it does not decrypt, if one is certain.
    const char* failure = "";
};

class PasswordKeyTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(PasswordKeyTest, TheProgramsOwnKeyAndIvUnlessTheSettingsNameOthers)
{
    const KeyCase& given = GetParam();
    ReportedErrors errors { true };
    TestProtectedSettings settings { given.settings };
    SRPasswordParameter password { settings.handler };
    // Encrypted with the row's own key and IV, independently of the settings the parameter was
    // built from.
    const QString cipher = encryptDemoPassword(kPassword.toUtf8(), true, given.key, given.iv);

    password.setValue(cipher);

    EXPECT_EQ(password.value(), given.decrypts ? kPassword : cipher);
    const QStringList failures
        = errors.capture.messagesContaining(QStringLiteral("Parsing the password failed."));
    // A failure is logged exactly when the password could not be decrypted, so success has to
    // leave the log without one.
    EXPECT_EQ(failures.isEmpty(), given.decrypts);
    // The wording is compared only for rows that name one.
    if (*given.failure != '\0') {
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().contains(QString::fromUtf8(given.failure)))
            << failures.first().toStdString();
    }
    // This also runs for rows that expect no decryption, where it shows that the ciphertext itself
    // is sound and that the configured settings caused the failure. It needs a parameter that
    // copes with a null settings handler.
    if (given.key == kLinkKey && given.iv == kLinkIv) {
        // Without any settings at all, the program's own are used.
        SRPasswordParameter unconfigured { nullptr };
        unconfigured.setValue(cipher);
        EXPECT_EQ(unconfigured.value(), kPassword);
    }
}

// Works on its own copy, so the settings passed in stay as they are. A setting that already has
// this name is replaced.
nlohmann::json withSetting(nlohmann::json settings, const char* name, const QString& value)
{
    settings[name] = value.toStdString();
    return settings;
}

// Key and IV are chosen separately: with just the key configured, the program's own IV still
// applies. A configured key of the wrong length is not quietly replaced by the program's own. In
// the last row the link was encrypted with that very key, yet it is not decrypted, and the log
// names the 9-byte setting as the cause.
INSTANTIATE_TEST_SUITE_P(Settings, PasswordKeyTest,
    ::testing::Values(
        KeyCase { "NoneConfigured", TestProtectedSettings::defaults(), kLinkKey, kLinkIv, true },
        KeyCase { "ConfiguredOnes", demoLinkSettings(), kTestDemoLinkKey, kTestDemoLinkIv, true },
        KeyCase { "ConfiguredOnesReplaceTheProgramsOwn", demoLinkSettings(), kLinkKey, kLinkIv, false },
        KeyCase { "OnlyTheKeyConfigured",
            withSetting(TestProtectedSettings::defaults(), "DemoLinkKey", kTestDemoLinkKey), kTestDemoLinkKey,
            kLinkIv, true },
        KeyCase { "ConfiguredKeyOfTheWrongLength",
            withSetting(TestProtectedSettings::defaults(), "DemoLinkKey", QStringLiteral("too-short")),
            kLinkKey, kLinkIv, false, "The protected setting DemoLinkKey is not 32 bytes long." }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
