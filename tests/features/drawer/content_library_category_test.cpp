/*
 * Checks the rules behind the content library: which kind an alias has, how aliases are counted,
 * grouped and searched, and how the folder size is worked out and worded. The functions are called
 * directly with values built here, with no running program and no widget. The helpers put universe
 * and priority into tags, since that is where the grouping reads them from. Only the folder size
 * test touches the disk, inside a temporary folder.
 */
#include "features/drawer/view/content_library/content_library_category.h"
#include "features/drawer/view/content_library/content_library_category_tile.h"
#include "features/drawer/view/content_library/content_library_screen.h"

#include "common/models/skin_asset/skin_asset.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonorell;
namespace Categories = sonorell::ContentLibraryCategories;

namespace {

// The default variant of the alias helper, so an alias made without a stored type counts as a
// skin.
std::shared_ptr<const SkinAsset> skinVariant()
{
    return std::make_shared<const SkinAsset>(
        AssetVariantFields { UuidValue(QStringLiteral("sk-1")), 5, QStringLiteral("hash"), std::nullopt,
            QStringLiteral("Night") },
        QStringLiteral("Night"), 0.4,
        std::vector<SkinColors> { SkinColors(QStringLiteral("112233"), QStringLiteral("445566")) });
}

// An absent universe writes no tag at all, which is what puts an alias in the "No Universe" group.
// A null variant without a stored type leaves nothing to tell the kind by. The production code is
// the name in capitals.
Alias alias(const QString& name, std::optional<QString> universe,
    std::optional<QString> storedType = std::nullopt,
    std::shared_ptr<const AssetVariant> variant = skinVariant())
{
    QStringList tags { QStringLiteral("aliasProductionCode=") + name.toUpper() };
    if (universe) {
        tags << QStringLiteral("universe=") + *universe;
    }
    return Alias(
        AliasModel({ .name = name, .tags = tags, .assetTypeAsString = storedType }), std::move(variant));
}

// An absent priority leaves the tag out, which is not the same as 0: such a universe is ranked at
// -99.
Universe loaded(const QString& tag, const QString& name, std::optional<int> priority)
{
    QStringList tags { QStringLiteral("universe=") + tag };
    if (priority) {
        tags << QStringLiteral("displayPriority=") + QString::number(*priority);
    }
    return Universe(
        { .id = UuidValue(QStringLiteral("u-") + tag), .tagsAsStrings = tags, .defaultDisplayName = name });
}

TEST(ContentLibraryCategoryTest, KindComesFromTheModelElseTheLinkedVariant)
{
    // The stored type wins over the link: this alias is stored as "Sound" but carries the default
    // skin variant, and comes out as a sound.
    EXPECT_EQ(Categories::assetTypeOf(alias(QStringLiteral("a"), std::nullopt, QStringLiteral("Sound"))),
        AssetVariantType::sound);
    EXPECT_EQ(Categories::assetTypeOf(alias(QStringLiteral("b"), std::nullopt)), AssetVariantType::skin);
    EXPECT_EQ(Categories::assetTypeOf(alias(QStringLiteral("c"), std::nullopt, std::nullopt, nullptr)),
        AssetVariantType::unknown);

    // Three aliases go in, but the seven slots add up to two: the sound and the skin are counted
    // once each, and the alias of unknown kind in no slot.
    const std::array<int, 7> counts
        = Categories::countPerCategory({ alias(QStringLiteral("a"), std::nullopt, QStringLiteral("Sound")),
            alias(QStringLiteral("b"), std::nullopt),
            alias(QStringLiteral("c"), std::nullopt, std::nullopt, nullptr) });
    EXPECT_EQ(counts, (std::array<int, 7> { 0, 0, 0, 0, 1, 1, 0 }));
    EXPECT_FALSE(Categories::groupsByUniverse(ContentLibraryCategory::music));
    EXPECT_TRUE(Categories::groupsByUniverse(ContentLibraryCategory::skins));
    EXPECT_EQ(Categories::shown(false).size(), 6u);
    EXPECT_EQ(Categories::shown(true).back(), ContentLibraryCategory::meta);
    // Only exactly one takes the singular; zero is worded as a plural.
    EXPECT_EQ(ContentLibraryCategoryTile::countText(0), QStringLiteral("0 Assets"));
    EXPECT_EQ(ContentLibraryCategoryTile::countText(1), QStringLiteral("1 Asset"));
    EXPECT_EQ(ContentLibraryCategoryTile::countText(2), QStringLiteral("2 Assets"));
}

TEST(ContentLibraryCategoryTest, GroupsByUniverseWithNoUniverseLast)
{
    // Given out of order, and with "Ash", which no alias uses and which therefore must not appear
    // as a group.
    const std::vector<Universe> universes { loaded(QStringLiteral("Sea"), QStringLiteral("The Sea"),
                                                std::nullopt),
        loaded(QStringLiteral("Moon"), QStringLiteral("Moon"), 5),
        loaded(QStringLiteral("Bay"), QStringLiteral("bay"), 5),
        loaded(QStringLiteral("Ash"), QStringLiteral("Ash"), std::nullopt) };
    // "loose" has no universe tag, while "gone" names "Lost", which is not among the universes;
    // the two cases end up in different groups.
    const std::vector<Alias> aliases { alias(QStringLiteral("zeta"), QStringLiteral("Sea")),
        alias(QStringLiteral("loose"), std::nullopt), alias(QStringLiteral("Alpha"), QStringLiteral("Sea")),
        alias(QStringLiteral("crater"), QStringLiteral("Moon")),
        alias(QStringLiteral("gone"), QStringLiteral("Lost")),
        alias(QStringLiteral("cove"), QStringLiteral("Bay")) };
    QStringList described;
    // Each group becomes one line of text, so a single comparison covers the order of the groups,
    // their names and priorities, and the order of their members.
    for (const Categories::UniverseGroup& group : Categories::buildGroups(aliases, universes)) {
        QStringList names;
        for (const Alias& member : group.aliases) {
            names << member.aliasModel().name();
        }
        described << QStringLiteral("%1 %2%3: %4")
                         .arg(group.name)
                         .arg(group.priority)
                         .arg(group.isNoUniverse ? QStringLiteral(" (none)") : QString(),
                             names.join(QLatin1Char(',')));
    }
    // Equal priorities by name ignoring case; a loaded universe without priority counts -99, a tag
    // no loaded universe carries stands for itself at 0.
    EXPECT_EQ(described,
        (QStringList { QStringLiteral("bay 5: cove"), QStringLiteral("Moon 5: crater"),
            QStringLiteral("Lost 0: gone"), QStringLiteral("The Sea -99: Alpha,zeta"),
            QStringLiteral("No Universe 0 (none): loose") }));
}

TEST(ContentLibraryCategoryTest, SearchIsTrimmedAndCaseBlindAndSortsByName)
{
    const std::vector<Alias> aliases { alias(QStringLiteral("Night Sky"), std::nullopt),
        alias(QStringLiteral("ANCIENT night"), std::nullopt), alias(QStringLiteral("Day"), std::nullopt) };
    QStringList names;
    // Spaces and the tab are cut off both ends, leaving "NIGHT", which is found at the start of
    // one name and the end of another. The result is sorted by name, so the order of the input is
    // reversed here.
    for (const Alias& kept : Categories::filterAndSort(aliases, QStringLiteral("  NIGHT \t"))) {
        names << kept.aliasModel().name();
    }
    EXPECT_EQ(names, (QStringList { QStringLiteral("ANCIENT night"), QStringLiteral("Night Sky") }));
    // A search of blanks alone is empty after trimming and keeps everything, whereas a word that
    // is found nowhere keeps nothing.
    EXPECT_EQ(Categories::filterAndSort(aliases, QStringLiteral("   ")).size(), 3u);
    EXPECT_TRUE(Categories::filterAndSort(aliases, QStringLiteral("dusk")).empty());
}

TEST(ContentLibraryCategoryTest, FolderSizeCountsFilesBelowTheFolderWithoutFollowingLinks)
{
    QTemporaryDir root;
    // Creates the parent folders first, as QFile does not make them. The file is closed when the
    // lambda returns, so its bytes are written out before the folder is measured.
    const auto write = [&](const QString& relative, int bytes) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    };
    write(QStringLiteral("content/a.bin"), 1000);
    write(QStringLiteral("content/u-1/deep/b.bin"), 2000);
    write(QStringLiteral("content/.hidden"), 10);
    write(QStringLiteral("elsewhere/big.bin"), 50000);
    // One link to a file and one to a folder, both leading out of the measured folder. Following
    // either would add the 50000 bytes.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("elsewhere/big.bin")),
        root.filePath(QStringLiteral("content/link.bin"))));
    ASSERT_TRUE(QFile::link(
        root.filePath(QStringLiteral("elsewhere")), root.filePath(QStringLiteral("content/linked"))));

    // 1000 + 2000 + 10: the nested and the hidden file count, the links add nothing.
    EXPECT_EQ(
        ContentLibraryScreen::calculateContentFolderSize(root.filePath(QStringLiteral("content"))), 3010);
    EXPECT_EQ(ContentLibraryScreen::calculateContentFolderSize(root.filePath(QStringLiteral("missing"))), 0);
    EXPECT_EQ(ContentLibraryScreen::sizeLine(0), QStringLiteral("Total Content Folder Size: 0.00 MB"));
    // A megabyte is 1024 * 1024 bytes here: 1572864 / 1048576 = 1.5, shown with two decimals.
    EXPECT_EQ(ContentLibraryScreen::sizeLine(1572864), QStringLiteral("Total Content Folder Size: 1.50 MB"));
    EXPECT_EQ(ContentLibraryScreen::tileHeight(600), 190);
    EXPECT_EQ(ContentLibraryScreen::tileHeight(300), 100);
}

} // namespace
