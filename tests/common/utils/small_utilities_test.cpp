/*
 * Pins down the exact results of small helpers for texts, sizes, versions, lists, maps and keys.
 * Where many inputs matter, a table of input and expected output is walked by a loop that adds the
 * input to most failure messages. The tests do not build on one another. Two of them write state
 * that belongs to the whole process: the environment variables, which stay as set, and the
 * database key, which is emptied again at the end.
 */
#include "common/constants/environment_constants.h"
#include "common/constants/gui_keys.h"
#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/extensions/list_extension.h"
#include "common/extensions/map_extension.h"
#include "common/extensions/string_extension.h"
#include "common/utils/format.h"
#include "common/utils/http/http_response_status.h"
#include "common/utils/private_assets.h"
#include "common/utils/sr_util_version.h"
#include "common/utils/util.h"

#include <QHash>
#include <QMap>

#include <gtest/gtest.h>

namespace sonorell {
namespace {

TEST(FormatBytes, UnitsAndRounding)
{
    // Units go up in steps of 1024 and show two decimals, while zero and negative sizes give a
    // plain "0 B". For example 1536 / 1024 gives 1.50 KB, and 1234567 / 1048576 is about 1.177 and
    // shows as 1.18 MB. The unit is settled before rounding, which is why 1048575 reads 1024.00
    // KB. The largest qint64 is one byte short of 8 EB and rounds up to it.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {-5, "0 B"},
        {0, "0 B"},
        {1, "1.00 B"},
        {1023, "1023.00 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"}, // just below a power stays in the lower unit
        {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"}, // an exact power of 1024 reaches its unit
        {1099511627776LL, "1.00 TB"},
        {1125899906842624LL, "1.00 PB"},
        {1152921504606846976LL, "1.00 EB"},
        {std::numeric_limits<qint64>::max(), "8.00 EB"},
        {1234567, "1.18 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatBytes(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
    }
}

TEST(SRUtilVersion, ComparesPartsAsIntegers)
{
    // Missing parts count as zero, so "1.2" equals "1.2.0". Parts compare as numbers from left to
    // right: "1.10" is above "1.9" because 10 > 9, although as text it would sort below.
    const struct {
        const char* left;
        const char* right;
        int result;
    } cases[] = {
        {"2", "10", -1},     {"10", "2", 1},       {"1.0", "1", 0},     {"1.2", "1.2.0", 0},
        {"1.10", "1.9", 1},  {"1.9", "1.10", -1},  {"1.2.3", "1.2.4", -1}, {"2.0.0", "1.99.99", 1},
        {"1.0.1", "1", 1},   {"0.0.0", "0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SRUtilVersion::compare(QString::fromLatin1(c.left), QString::fromLatin1(c.right)), c.result)
            << c.left << " vs " << c.right;
    }
    // A part that is not a whole number throws instead of counting as zero. Here that is "0-beta",
    // and below it the empty part of "1..2", which would otherwise make the two versions equal.
    EXPECT_THROW(SRUtilVersion::compare(QStringLiteral("1.0.0-beta"), QStringLiteral("1.0.0")), FormatException);
    EXPECT_THROW(SRUtilVersion::compare(QStringLiteral("1..2"), QStringLiteral("1.0.2")), FormatException);
}

TEST(ResponseStatus, SuccessIsExactlyTwoHundreds)
{
    // The rows sit on both edges of the range: 200 and 299 are in, 199 and 300 are out. A code of
    // 0 is no success either.
    const struct {
        int code;
        bool success;
    } cases[] = {{199, false}, {200, true}, {204, true}, {299, true}, {300, false}, {404, false}, {0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ResponseStatusCodeExtension::isSuccess(c.code), c.success) << c.code;
    }
}

TEST(StringExtension, ReplaceEnvironmentVariables)
{
    // Three states are needed: set to a text, set but empty, and not set. The last is forced,
    // since the test process may have inherited a variable of that name.
    qputenv("SR_TEST_HOME", "/home/gm");
    qputenv("SR_TEST_EMPTY", "");
    qunsetenv("SR_TEST_UNSET");
    // The forms %NAME%, $NAME and ${NAME} are all replaced, also several in one text. An unset
    // name leaves its reference as written, whereas a set but empty one is replaced by nothing, so
    // "[$SR_TEST_EMPTY]" gives "[]". A lone "%" or "$", or a "$" before a digit, is ordinary text.
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"%SR_TEST_HOME%/data", "/home/gm/data"},
        {"$SR_TEST_HOME/data", "/home/gm/data"},
        {"${SR_TEST_HOME}/data", "/home/gm/data"},
        {"a%SR_TEST_HOME%b$SR_TEST_HOME", "a/home/gmb/home/gm"},
        {"%SR_TEST_UNSET%/x", "%SR_TEST_UNSET%/x"},
        {"$SR_TEST_UNSET/x", "$SR_TEST_UNSET/x"},
        {"${SR_TEST_UNSET}", "${SR_TEST_UNSET}"},
        {"[$SR_TEST_EMPTY]", "[]"},
        {"100% sure", "100% sure"},
        {"$1 and $", "$1 and $"},
        {"no references", "no references"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtension::replaceEnvironmentVariables(QString::fromLatin1(c.input)),
                  QString::fromLatin1(c.output))
            << c.input;
    }
}

TEST(StringExtension, CapitalizeAndReplaceLast)
{
    // The two differ in the rest of the word: the first leaves it alone, while capitalize() also
    // lower-cases it, so "mOOD" gives "MOOD" and "Mood".
    EXPECT_EQ(StringExtension::capitalizeFirstCharacter(QStringLiteral("mOOD")), QStringLiteral("MOOD"));
    EXPECT_EQ(StringExtension::capitalize(QStringLiteral("mOOD")), QStringLiteral("Mood"));
    EXPECT_EQ(StringExtension::capitalize(QString()), QString());
    EXPECT_EQ(StringExtension::capitalizeFirstCharacter(QString()), QString());

    // Without further arguments the final ", " becomes "]", which closes a list built by appending
    // a separator after each item. The earlier ", " stays, and a text without one comes back
    // unchanged.
    EXPECT_EQ(StringExtension::replaceLast(QStringLiteral("[a, b, ")), QStringLiteral("[a, b]"));
    EXPECT_EQ(StringExtension::replaceLast(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(StringExtension::replaceLast(QStringLiteral("[a, ")), QStringLiteral("[a]"));
}

TEST(Util, ToWindowsEOL)
{
    // A line end is "\r\n", a lone "\n" or a lone "\r", and each becomes one "\r\n". So "a\r\r\nb"
    // holds two, a lone "\r" and then a pair, and "\n\r\n\r" holds three. Text that already has
    // Windows line ends must not gain a second "\r".
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},   {"a\r\nb", "a\r\nb"},       {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb"}, {"\n\r\n\r", "\r\n\r\n\r\n"}, {"", ""},
        {"no end", "no end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::toWindowsEOL(QString::fromLatin1(c.input)), QString::fromLatin1(c.output));
    }
}

TEST(Util, ObfuscatePasswordKeepsOnlyTheEndsOfThreeOrMoreCharacters)
{
    // One star stands for each hidden character, so the length stays visible. One or two
    // characters are masked completely, because showing both ends would show the whole password.
    const struct {
        QString input;
        QString output;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("a"), QStringLiteral("*")},
        {QStringLiteral("ab"), QStringLiteral("**")},
        {QStringLiteral("abc"), QStringLiteral("a*c")},
        {QStringLiteral("abcd"), QStringLiteral("a**d")},
        // A character outside the basic plane is one character, never half of one.
        {QString::fromUtf8("\xF0\x9F\x94\x91xy\xF0\x9F\x8E\xB2"), QString::fromUtf8("\xF0\x9F\x94\x91**\xF0\x9F\x8E\xB2")},
        {QString::fromUtf8("\xF0\x9F\x94\x91x"), QStringLiteral("**")},
    };
    // QString holds each of the two emoji as two UTF-16 units, so masking has to count whole
    // characters. The four-character row has six units, and the last row has three units but only
    // two characters, hence "**".
    for (const auto& c : cases) {
        EXPECT_EQ(Util::obfuscatePassword(c.input), c.output) << c.input.toStdString();
    }
}

TEST(Util, FormatMapAsText)
{
    // The values have different types, a number and a text, and both are written as text. Each
    // entry ends with a line break, the last one included.
    const OrderedTextMap map = {{QStringLiteral("x"), 1}, {QStringLiteral("y"), QStringLiteral("z")}};
    EXPECT_EQ(Util::formatMapAsText(map), QStringLiteral("   * x : 1\n   * y : z\n"));
    EXPECT_EQ(Util::formatMapAsText({}), QString());
}

TEST(PrivateAssets, FolderAndIdMarks)
{
    // Only the flag decides on the folder; the id itself is not changed.
    EXPECT_EQ(PrivateAssets::assetDirectory(QStringLiteral("ABC123-A1"), true), QStringLiteral("private/ABC123-A1"));
    EXPECT_EQ(PrivateAssets::assetDirectory(QStringLiteral("ABC123-A1"), false), QStringLiteral("ABC123-A1"));
    const UuidValue once = PrivateAssets::privateAssetUuid(UuidValue(QStringLiteral("abc")));
    EXPECT_EQ(once.uuid(), QStringLiteral("abc-p"));
    // An id that is already marked comes back as it is, so marking twice does not lead to
    // "abc-p-p".
    EXPECT_EQ(PrivateAssets::privateAssetUuid(once), once);
}

TEST(Extensions, UniqueKeepsTheFirstOfEachIdInTheSameList)
{
    QList<QString> list = {QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("a2")};
    // The first letter serves as the id, so "a2" is dropped as a repeat of "a1". The list is
    // changed in place and returned by reference, which makes the result valid only as long as the
    // list itself.
    QList<QString>& result = Unique::unique(list, [](const QString& s) { return s.left(1); });
    EXPECT_EQ(&result, &list);
    EXPECT_EQ(list, (QList<QString>{QStringLiteral("a1"), QStringLiteral("b1")}));
}

TEST(Extensions, ListsAndMaps)
{
    const QList<int> numbers = {3, 8, 10};
    // 8 and 10 are both even, and the earlier one wins. When nothing matches, the result is an
    // empty optional and not a default value.
    EXPECT_EQ(ListExtensions::firstWhereOrNull(numbers, [](int n) { return n % 2 == 0; }), 8);
    EXPECT_EQ(ListExtensions::firstWhereOrNull(numbers, [](int n) { return n > 10; }), std::nullopt);
    EXPECT_TRUE(ListHelper::areListValuesEqual(QList<int>{1, 2}, QList<int>{1, 2}));
    // The same values in another order are not equal, and neither is a list that merely starts
    // with the other.
    EXPECT_FALSE(ListHelper::areListValuesEqual(QList<int>{1, 2}, QList<int>{2, 1}));
    EXPECT_FALSE(ListHelper::areListValuesEqual(QList<int>{1, 2}, QList<int>{1, 2, 3}));

    const QList<QPair<QString, int>> entries = {{QStringLiteral("b"), 2}, {QStringLiteral("C"), 3},
                                                {QStringLiteral("a"), 1}};
    // Natural order of texts is by UTF-16 code unit: upper case before lower case.
    const QList<QPair<QString, int>> sorted = {{QStringLiteral("C"), 3}, {QStringLiteral("a"), 1},
                                               {QStringLiteral("b"), 2}};
    EXPECT_EQ(SortByKeyExtension::sortedByKeyAsc(entries), sorted);
    const QMap<int, QString> map = {{2, QStringLiteral("two")}, {1, QStringLiteral("one")}};
    const QList<QPair<int, QString>> fromMap = {{1, QStringLiteral("one")}, {2, QStringLiteral("two")}};
    EXPECT_EQ(SortByKeyExtension::sortedByKeyAsc(map), fromMap);
    // A hash gives its entries in no order; the result must be sorted all the same.
    QHash<int, int> hash;
    QList<QPair<int, int>> fromHash;
    // With 64 keys it is very unlikely that the hash happens to hand them out in ascending order,
    // which would hide a missing sort.
    for (int key = 0; key < 64; ++key) {
        hash.insert(key, -key);
        fromHash.append({key, -key});
    }
    EXPECT_EQ(SortByKeyExtension::sortedByKeyAsc(hash), fromHash);
}

TEST(GuiKeys, KeyTexts)
{
    // The texts are compared literally, because code that looks something up by such a key depends
    // on every character of it.
    EXPECT_EQ(getLocalAmbienceButtonKey(QStringLiteral("north_east")), QStringLiteral("local_ambience_button_north_east_key"));
    EXPECT_EQ(getSituationButtonKey(QStringLiteral("relaxed")), QStringLiteral("situation_button_relaxed_key"));
    EXPECT_EQ(getSoundButtonKey(QStringLiteral("outer"), QStringLiteral("west")), QStringLiteral("sound_button_outer_west_key"));
    EXPECT_EQ(getGlobalAmbiencesButtonKey(2), QStringLiteral("global_ambiences_button_2_key"));
    EXPECT_EQ(getGlobalAmbiencesIconKey(0), QStringLiteral("global_ambiences_icon_0_key"));
    EXPECT_EQ(getContentLibraryCategoryTileKey(QStringLiteral("music")), QStringLiteral("content_library_category_tile_music_key"));
    EXPECT_EQ(getMenuPresetsCategoryButtonKey(1), QStringLiteral("menu_presets_category_button_1_key"));
    EXPECT_EQ(getMenuPresetsCategoryPresetButtonKey(4), QStringLiteral("menu_presets_category_preset_button_4_key"));
    // The flag becomes part of the text, so a button has a different key when it is visible than
    // when it is not.
    EXPECT_EQ(getPresetDeleteButtonKey(true), QStringLiteral("menu_presets_delete_button_visible_key"));
    EXPECT_EQ(getPresetEditButtonKey(false), QStringLiteral("menu_presets_edit_button_invisible_key"));
}

TEST(EnvironmentConstants, DbKeyIsEmptyUntilSet)
{
    // This holds only while nothing earlier in the same process has left a key behind.
    EXPECT_TRUE(dbKey().isEmpty());
    // The first byte is zero, so the key has to be kept with its length; handled as a C string it
    // would come back empty.
    setDbKey(QByteArray::fromHex("00ff10"));
    EXPECT_EQ(dbKey(), QByteArray::fromHex("00ff10"));
    // The key is shared by the whole process, so it is emptied again for whatever test runs next.
    setDbKey({});
}

} // namespace
} // namespace sonorell
