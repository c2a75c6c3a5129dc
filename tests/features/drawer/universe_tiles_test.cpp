/*
 * Checks the helpers behind the universe tiles: the order and locking of universes, the colours
 * derived from a name, the grey version of a picture and the search for a picture. Ordering takes
 * a list of flags that runs parallel to the universes and tells which of them have presets. A
 * picture is sought in the content folder by id, then among the bundled ones by name, and a null
 * image leaves the tile to the gradient. The picture tests work on files in a temporary folder.
 */
#include "features/drawer/utils/universe_tiles.h"

#include "support/qt_printers.h"
#include "support/reported_errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Without an explicit id the universe gets "u-" and its name in lower case, so Sea becomes
// "u-sea". The picture tests name their folders accordingly. Without a priority the tag is left
// out altogether, which is not the same as an empty one.
Universe universe(
    const QString& name, std::optional<QString> priority, std::optional<QString> id = std::nullopt)
{
    QStringList tags { QStringLiteral("universe=") + name };
    if (priority) {
        tags << QStringLiteral("displayPriority=") + *priority;
    }
    return Universe({ .id = UuidValue(id.value_or(QStringLiteral("u-") + name.toLower())),
        .tagsAsStrings = tags,
        .defaultDisplayName = name });
}

// One universe in short form; hasPresets becomes its entry in the flag list.
struct Row {
    const char* name;
    std::optional<const char*> priority;
    bool hasPresets;
};

// Turns the result into plain names with "*" after a locked one, so that order and locking are
// compared in one list.
QStringList ordered(const std::vector<Row>& rows)
{
    std::vector<Universe> universes;
    std::vector<bool> flags;
    for (const Row& row : rows) {
        universes.push_back(universe(QString::fromLatin1(row.name),
            row.priority ? std::optional<QString>(QString::fromLatin1(*row.priority)) : std::nullopt));
        flags.push_back(row.hasPresets);
    }
    QStringList names;
    for (const UniverseTiles::Entry& entry : UniverseTiles::orderUniverses(universes, flags)) {
        names << *entry.universe.defaultDisplayName() + (entry.isLocked ? QStringLiteral("*") : QString());
    }
    return names;
}

TEST(UniverseTilesTest, OrdersUniversesWithPresetsFirstThenByPriorityAndLocksTheRest)
{
    struct Case {
        const char* what;
        std::vector<Row> rows;
        QStringList expected;
    };
    // The second case sets -98 against a missing and an unreadable priority. Both count as -99, so
    // Low comes first, and the two equal ones then fall back to their names, Plain before Word.
    const std::vector<Case> cases {
        { "presets first, each part by priority",
            { { "Void", "50", false }, { "Sea", "1", true }, { "Moon", "5", true }, { "Ash", "-3", false } },
            { "Moon", "Sea", "Void*", "Ash*" } },
        { "a missing or non-integer priority counts -99, after -98",
            { { "Plain", std::nullopt, true }, { "Low", "-98", true }, { "Word", "high", true } },
            { "Low", "Plain", "Word" } },
        { "equal priorities by name, ignoring case",
            { { "beta", "3", true }, { "Alpha", "3", true }, { "gamma", "3", true } },
            { "Alpha", "beta", "gamma" } },
        { "no universe has presets", { { "Sea", "1", false }, { "Moon", "2", false } }, { "Moon*", "Sea*" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ordered(c.rows), c.expected) << c.what;
    }
}

// Sea and sea differ only in case, and only the exact tag counts. The universe without a tag gets
// false and one log message, not one for each preset.
TEST(UniverseTilesTest, PresetsCountForTheUniverseWhoseTagTheyCarry)
{
    ReportedErrors errors;
    const std::vector<Universe> universes { universe(QStringLiteral("Sea"), std::nullopt),
        Universe({ .id = UuidValue(QStringLiteral("u-bare")), .defaultDisplayName = QStringLiteral("Bare") }),
        universe(QStringLiteral("Moon"), std::nullopt) };
    const auto preset = [](const QString& tag) {
        return PresetData(
            { .id = UuidValue(QStringLiteral("p-") + tag), .tags = { QStringLiteral("universe=") + tag } });
    };
    // The result has one flag per universe in the order given: Sea has a preset, Bare has no tag,
    // and no preset carries Moon's tag.
    EXPECT_EQ(UniverseTiles::presetsPerUniverse(
                  universes, { preset(QStringLiteral("Sea")), preset(QStringLiteral("sea")) }),
        (std::vector<bool> { true, false, false }));
    EXPECT_EQ(errors.capture
                  .messagesContaining(QStringLiteral(
                      "Universe \"Bare\" has no universe tag — treating as universe without presets"))
                  .size(),
        1);
}

TEST(UniverseTilesTest, GradientOfANameIsFixedAndFollowsItsByteSum)
{
    // The bytes of "Sea" add up to 83 + 101 + 97 = 281. Half of that, rounded down, is 140, the
    // other seed named below.
    EXPECT_EQ(UniverseTiles::nameSeed(QStringLiteral("Sea")), 83u + 101u + 97u);
    // UTF-8 bytes, not UTF-16 units.
    EXPECT_EQ(UniverseTiles::nameSeed(QStringLiteral("é")), 0xC3u + 0xA9u);

    // The same on every run and every standard library: the first three 32-bit words of the
    // Mersenne twister seeded with 281, and with 140, each scaled to 0..155, plus 100.
    const auto [first, second] = UniverseTiles::gradientColorsForName(QStringLiteral("Sea"));
    EXPECT_EQ(first, QColor(0xaa, 0x93, 0x71)) << first.name().toStdString();
    EXPECT_EQ(second, QColor(0xd8, 0x80, 0x74)) << second.name().toStdString();
    EXPECT_EQ(UniverseTiles::gradientColorsForName(QStringLiteral("Sea")), std::make_pair(first, second));

    // "ab" and "ba" share their byte sum, and so their gradient.
    EXPECT_EQ(UniverseTiles::gradientColorsForName(QStringLiteral("ab")),
        UniverseTiles::gradientColorsForName(QStringLiteral("ba")));
    // "ab" sums to 97 + 98 = 195 and "abc" to 294, so the seeds differ.
    EXPECT_NE(UniverseTiles::gradientColorsForName(QStringLiteral("ab")),
        UniverseTiles::gradientColorsForName(QStringLiteral("abc")));

    // The empty name is included because its byte sum is 0 and it must still give usable colours.
    for (const QString& name :
        { QString(), QStringLiteral("Sea"), QStringLiteral("A very long universe name") }) {
        const auto [a, b] = UniverseTiles::gradientColorsForName(name);
        for (const QColor& color : { a, b }) {
            // The smallest of the three channels is tested, so no channel falls below 100 and the
            // colours stay fairly light.
            EXPECT_GE(std::min({ color.red(), color.green(), color.blue() }), 100);
            EXPECT_EQ(color.alpha(), 255);
        }
    }
    const QLinearGradient gradient
        = UniverseTiles::generateGradientForName(QStringLiteral("Sea"), QRectF(0, 0, 300, 100));
    EXPECT_EQ(gradient.start(), QPointF(0, 0));
    EXPECT_EQ(gradient.finalStop(), QPointF(300, 100));
    ASSERT_EQ(gradient.stops().size(), 2);
    EXPECT_EQ(gradient.stops().at(0), QGradientStop(0.0, first));
    // The gradient runs from corner to corner, and the second colour is reached at 0.8 of the way,
    // here at the point (240, 80).
    EXPECT_EQ(gradient.stops().at(1), QGradientStop(0.8, second));
}

// With the Rec. 709 weights the first pixel gives 0.2126 × 200 + 0.7152 × 40 + 0.0722 × 40, about
// 74. Pure green gives 0.7152 × 255, about 182.
TEST(UniverseTilesTest, GreyUsesTheLuminanceWeights)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 40, 40, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 128));
    const QImage grey = UniverseTiles::toGrey(image);
    EXPECT_EQ(grey.pixel(0, 0), qRgba(74, 74, 74, 255));
    // Alpha is carried over and does not darken the grey, since ARGB32 stores colours that are not
    // multiplied by it.
    EXPECT_EQ(qAlpha(grey.pixel(1, 0)), 128);
    EXPECT_EQ(qRed(grey.pixel(1, 0)), 182);
}

class UniversePictureTest : public ::testing::Test {
protected:
    // A subfolder of the temporary root, so that tests can also place files beside the content
    // folder.
    QString content() const { return m_root.filePath(QStringLiteral("content")); }

    // The path is relative to the temporary root, not to the content folder, and missing parent
    // folders are created first.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The PNG format is stated outright, so the file holds a real picture whatever its suffix
    // says.
    void writeImage(const QString& relative, QColor color) const
    {
        QDir().mkpath(QFileInfo(m_root.filePath(relative)).absolutePath());
        QImage image(30, 10, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(m_root.filePath(relative), "PNG"));
    }

    QTemporaryDir m_root;
};

// Walks down the three sources in turn, with a different universe for each, so that no picture
// from an earlier step can be found by a later one.
TEST_F(UniversePictureTest, ContentPictureElseBundledElseGradient)
{
    // This file is a readable picture too, but green and with the suffix "bak". Reading back red
    // therefore shows that the suffix decides, and that "PNG" in capitals counts.
    writeImage(QStringLiteral("content/u-sea/notes.txt.png.bak"), Qt::green);
    writeImage(QStringLiteral("content/u-sea/Cover.PNG"), Qt::red);
    const QImage fromContent
        = UniverseTiles::loadUniverseImage(universe(QStringLiteral("Sea"), std::nullopt), content());
    ASSERT_FALSE(fromContent.isNull());
    EXPECT_EQ(fromContent.pixelColor(0, 0), QColor(Qt::red));

    // A folder without picture, or a picture that cannot be read: the program's own picture.
    write(QStringLiteral("content/u-fantasy/broken.png"), "not a picture");
    const QImage bundled
        = UniverseTiles::loadUniverseImage(universe(QStringLiteral("Fantasy"), std::nullopt), content());
    ASSERT_FALSE(bundled.isNull());
    // The bundled picture is recognised by its size, compared with the resource itself, so the
    // test survives a new picture.
    EXPECT_EQ(bundled.size(), QImage(QStringLiteral(":/assets/images/universe/fantasy.png")).size());

    // Neither: the tile paints the name's gradient.
    EXPECT_TRUE(
        UniverseTiles::loadUniverseImage(universe(QStringLiteral("Moon"), std::nullopt), content()).isNull());
}

TEST_F(UniversePictureTest, NamesAndIdsFromContentNeverLeaveTheirFolders)
{
    // A picture beside the content folder that a crafted id would reach.
    writeImage(QStringLiteral("outside/evil.png"), Qt::blue);
    // The first two ids would lead to the folder holding evil.png, so an empty path shows that the
    // id was refused and not that nothing was found. The third is an absolute path.
    for (const char* id : { "../outside", "u-sea/../../outside", "/tmp" }) {
        EXPECT_TRUE(UniverseTiles::contentPicturePath(
            universe(QStringLiteral("Sea"), std::nullopt, QString::fromLatin1(id)), content())
                        .isEmpty())
            << id;
    }
    // The first name would lead back to an existing picture and must still be refused. The others
    // cover both kinds of slash, and two dots alone or inside a name.
    for (const char* name : { "../universe/fantasy", "images/fantasy", "a\\fantasy", "..", "fan..tasy" }) {
        EXPECT_TRUE(UniverseTiles::bundledPicturePath(QString::fromLatin1(name)).isEmpty()) << name;
    }
    // Names are put in lower case before the lookup, so an ordinary name finds its picture in any
    // spelling of case.
    EXPECT_EQ(UniverseTiles::bundledPicturePath(QStringLiteral("FANTASY")),
        QStringLiteral(":/assets/images/universe/fantasy.png"));
    // No id, no picture.
    writeImage(QStringLiteral("content/none/a.png"), Qt::red);
    // The name matches the bundled fantasy.png, yet the result is null: a missing id rules out the
    // bundled picture as well as the content folder.
    EXPECT_TRUE(UniverseTiles::loadUniverseImage(
        Universe({ .tagsAsStrings = QStringList { QStringLiteral("universe=Fantasy") },
            .defaultDisplayName = QStringLiteral("Fantasy") }),
        content())
                    .isNull());
}

} // namespace
