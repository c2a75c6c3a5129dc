/*
 * Checks the library of installed assets from its category tiles down to one category's list: the
 * counts, the grouping and search, the rows made while scrolling, and the way back. Skins are
 * stored through link, first by SetUp and then by tests that need more, before the library is
 * opened. The helper openScreen waits for the tile grid, and openList takes that screen, clicks a
 * tile and waits for the aliases. Both return the screen then on top, which the tests check for
 * null before using it.
 */
#include "universe_fixture.h"

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/skin_asset/db_skin_asset_data_provider.h"
#include "common/widgets/buttons/button_base.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/content_library/content_library_asset_list_screen.h"
#include "features/drawer/view/content_library/content_library_category_tile.h"
#include "features/drawer/view/content_library/content_library_screen.h"
#include "common/widgets/alias/alias_model_widget.h"
#include "support/gui/shown_text.h"
#include "support/gui/widget_render.h"
#include "support/qt_printers.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Sea (priority 5) and Moon are loaded; the skins "Night" (Sea) and "Ember" (the unloaded
// universe Fire) and "Plain" without universe are linked to installed skin assets. Their models
// store no kind: the linked variant's counts.
class ContentLibraryScreenTest : public UniverseFixture {
protected:
    void SetUp() override
    {
        UniverseFixture::SetUp();
        start({ { QStringLiteral("Sea"), QStringLiteral("5"), 1 },
            { QStringLiteral("Moon"), std::nullopt, 1 } });
        link(QStringLiteral("Night"), QStringLiteral("Sea"));
        link(QStringLiteral("Ember"), QStringLiteral("Fire"));
        link(QStringLiteral("Plain"), std::nullopt);
    }

    // Stores the skin asset first and then an alias that holds a copy of it, waiting for both so
    // that the next screen can find them. For example, "Night" with "Sea" gives the id "sk-night"
    // and the tags "aliasProductionCode=SKN-NIGHT" and "universe=Sea". Since the id is the
    // lower-cased name, names must differ by more than case.
    void link(const QString& name, std::optional<QString> universe)
    {
        const QString id = QStringLiteral("sk-") + name.toLower();
        const SkinAsset asset({ UuidValue(id), 5, QStringLiteral("hash-") + id, std::nullopt, name }, name,
            0.4, { SkinColors(QStringLiteral("112233"), QStringLiteral("445566")) });
        waitForTask(harness.get<ISkinAssetDataProvider>()->create(id, asset));
        QStringList tags { QStringLiteral("aliasProductionCode=SKN-") + name.toUpper() };
        // Without a universe the tag is left out altogether, and such a skin is listed under "No
        // Universe".
        if (universe) {
            tags << QStringLiteral("universe=") + *universe;
        }
        waitForTask(DbAliasDataProvider().create(
            Alias(AliasModel({ .name = name, .tags = tags }), std::make_shared<const SkinAsset>(asset))));
    }

    ContentLibraryScreen* openScreen()
    {
        startDetached(ContentLibraryScreen::open(&window.host, scope));
        // The opening runs detached, so events are drained on each look until the screen is on top
        // and has built its grid.
        harness.runUntil([this] {
            drainDialogEvents();
            auto* screen = top<ContentLibraryScreen>();
            return screen && screen->grid();
        });
        return top<ContentLibraryScreen>();
    }

    // Keyed by object name, so two tiles sharing a name would collapse into one entry. A size of 6
    // therefore means six distinct names.
    static QMap<QString, QString> tileTexts(const ContentLibraryScreen& screen)
    {
        QMap<QString, QString> texts;
        for (ContentLibraryCategoryTile* tile : screen.tiles()) {
            texts.insert(tile->objectName(), ContentLibraryCategoryTile::countText(tile->count()));
        }
        return texts;
    }

    ContentLibraryAssetListScreen* openList(ContentLibraryScreen& screen, ContentLibraryCategory category)
    {
        for (ContentLibraryCategoryTile* tile : screen.tiles()) {
            if (tile->category() == category) {
                QTest::mouseClick(tile, Qt::LeftButton);
            }
        }
        // The list can be on top before its aliases have arrived, and reading its lines that early
        // would not show the loaded result. An empty category also ends the wait, since only the
        // presence of a value is asked for.
        harness.runUntil([this] {
            drainDialogEvents();
            auto* list = top<ContentLibraryAssetListScreen>();
            return list && list->aliases().has_value();
        });
        return top<ContentLibraryAssetListScreen>();
    }
};

TEST_F(ContentLibraryScreenTest, CountsEachCategoryWithoutTheDeveloperParts)
{
    ContentLibraryScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->grid()->objectName(), QStringLiteral("content_library_category_grid_key"));
    EXPECT_EQ(screen->sizeText(), nullptr);
    const QMap<QString, QString> texts = tileTexts(*screen);
    EXPECT_EQ(texts.size(), 6);
    EXPECT_FALSE(texts.contains(QStringLiteral("content_library_category_tile_meta_key")));
    // All three skins from SetUp count, including "Ember", whose universe is not loaded, and
    // "Plain", which has none.
    EXPECT_EQ(
        texts.value(QStringLiteral("content_library_category_tile_skins_key")), QStringLiteral("3 Assets"));
    EXPECT_EQ(
        texts.value(QStringLiteral("content_library_category_tile_global_key")), QStringLiteral("0 Assets"));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("content_library_screen"));
}

TEST_F(ContentLibraryScreenTest, DeveloperModeAddsTheMetaTileAndTheFolderSize)
{
    developer = true;
    // Nothing here creates this folder, so the total is zero whatever is installed. The path is
    // set before the screen opens and starts calculating.
    GlobalData::instance().filePaths.contentPath = harness.profilePath() + QStringLiteral("/no_such_folder");
    ContentLibraryScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->tiles().size(), 7);
    EXPECT_EQ(screen->tiles().last()->category(), ContentLibraryCategory::meta);
    ASSERT_NE(screen->sizeText(), nullptr);
    // The label first holds a placeholder, so the size is compared only once that text has been
    // replaced.
    harness.runUntil(
        [screen] { return screen->sizeText()->text() != QStringLiteral("Calculating total asset size..."); });
    EXPECT_EQ(screen->sizeText()->text(), QStringLiteral("Total Content Folder Size: 0.00 MB"));
}

TEST_F(ContentLibraryScreenTest, ListGroupsByUniverseAndSearchesTrimmedIgnoringCase)
{
    ContentLibraryScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ContentLibraryAssetListScreen* list = openList(*screen, ContentLibraryCategory::skins);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(window.top()->options().placement, ModalPlacement::fullWindow);
    ASSERT_NE(list->searchField(), nullptr);
    EXPECT_EQ(list->searchField()->objectName(), QStringLiteral("content_library_asset_search_field_key"));
    EXPECT_EQ(list->searchField()->placeholderText(), QStringLiteral("Search..."));
    // Each header counts the rows of its own group. Sea stands before Fire, so the groups are not
    // in alphabetical order, and the skins without a universe come last.
    EXPECT_EQ(list->listedLines(),
        (QStringList { QStringLiteral("# Sea (1)"), QStringLiteral("Night"), QStringLiteral("# Fire (1)"),
            QStringLiteral("Ember"), QStringLiteral("# No Universe (1)"), QStringLiteral("Plain") }));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("content_library_asset_list"));

    list->searchField()->setText(QStringLiteral("  nIGHT "));
    // The search text is trimmed to "nIGHT" and matches "Night" in any case. Groups without a hit
    // lose their header too.
    EXPECT_EQ(list->listedLines(), (QStringList { QStringLiteral("# Sea (1)"), QStringLiteral("Night") }));
    list->searchField()->setText(QStringLiteral("dusk"));
    // A search without a hit leaves one line of explanation instead of an empty list.
    EXPECT_EQ(list->listedLines(), QStringList { QStringLiteral("No assets match your search.") });

    // Its close button leaves the library below.
    tap(list->findChild<ButtonBase*>(QStringLiteral("content_library_asset_list_close_button_key")));
    EXPECT_NE(top<ContentLibraryScreen>(), nullptr);
}

TEST_F(ContentLibraryScreenTest, ALongListMakesOnlyTheRowsInView)
{
    for (int n = 0; n < 300; ++n) {
        // The number is padded to three digits, so 7 gives "Wave 007". Each name is different,
        // which keeps the ids made by link apart.
        link(QStringLiteral("Wave %1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("Sea"));
    }
    ContentLibraryScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ContentLibraryAssetListScreen* list = openList(*screen, ContentLibraryCategory::skins);
    ASSERT_NE(list, nullptr);
    drainDialogEvents();
    EXPECT_EQ(list->listedLines().size(), 306); // 303 rows under 3 headers
    // Collects the row widgets that exist below the list, whether or not they are in view, so its
    // size tells how many rows were really made. The first text line of a row is its name.
    const auto shownNames = [list] {
        QStringList names;
        for (const AliasModelWidget* row : list->findChildren<AliasModelWidget*>()) {
            names << row->lineTexts().value(0);
        }
        return names;
    };
    const QStringList first = shownNames();
    // "Night" belongs to the first group and "Plain" to the last, so the two names mark the ends
    // of the list.
    EXPECT_TRUE(first.contains(QStringLiteral("Night")));
    // The bound is loose on purpose of the check: it leaves room for rows around the view, yet
    // stays far below the 303 that making every row would give.
    EXPECT_LT(first.size(), 60);
    auto* area = list->findChild<QScrollArea*>(QStringLiteral("content_library_list_key"));
    ASSERT_NE(area, nullptr);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    drainDialogEvents();
    const QStringList last = shownNames();
    EXPECT_TRUE(last.contains(QStringLiteral("Plain")));
    // Rows scrolled out of view must be gone from the children or reused for other names. Merely
    // adding new rows at the bottom would fail here.
    EXPECT_FALSE(last.contains(QStringLiteral("Night")));
    EXPECT_LT(last.size(), 60);
}

TEST_F(ContentLibraryScreenTest, AnEmptyCategorySaysNothingIsInstalled)
{
    ContentLibraryScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ContentLibraryAssetListScreen* list = openList(*screen, ContentLibraryCategory::global);
    ASSERT_NE(list, nullptr);
    // With nothing to list, the body is a plain label and no search field is made, unlike a search
    // without hits, which keeps its field.
    auto* text = qobject_cast<QLabel*>(list->body());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("No Globals assets installed."));
    EXPECT_EQ(list->searchField(), nullptr);
}

// Names and universes given by packages show as typed, whatever markup they resemble.
TEST_F(ContentLibraryScreenTest, NamesAndUniversesShowAsTyped)
{
    for (const QString& name : markupLikeNames()) {
        // The same text serves as skin name and as universe, so it reaches both a row and a group
        // header.
        link(name, name);
    }
    ContentLibraryScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ContentLibraryAssetListScreen* list = openList(*screen, ContentLibraryCategory::skins);
    ASSERT_NE(list, nullptr);
    drainDialogEvents();
    for (const QString& name : markupLikeNames()) {
        EXPECT_TRUE(showsAsTyped(*list, name));
    }
}

// Escape goes back one step as the desktop delivers it, to what has the focus: from a category's
// list, its search field focused, to the tiles, then out of the library.
TEST_F(ContentLibraryScreenTest, EscapeGoesBackOneStepAtATime)
{
    ContentLibraryScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    ContentLibraryAssetListScreen* list = openList(*screen, ContentLibraryCategory::skins);
    ASSERT_NE(list, nullptr);
    list->searchField()->setFocus();
    window.escape();
    EXPECT_EQ(window.layer()->routeCount(), 1);
    // The pointer is compared as well, so the library must be the very screen opened before, not a
    // new one built on the way back.
    EXPECT_EQ(top<ContentLibraryScreen>(), screen);
    window.escape();
    EXPECT_EQ(window.layer()->routeCount(), 0);
}

} // namespace
