/*
 * Tests the developer menu's database browser, from row labels to the screens. The label table
 * needs no database; the other tests use a fixture that starts the program, stores a few known
 * rows and builds the root afterwards. From there a test opens the menu, taps a button and
 * inspects the item tree of the viewer, or reads a table directly through DbTableReader. Expected
 * texts and indexes depend on the rows stored in SetUp, so a change there has to be followed in
 * the tests.
 */
#include "support/app_harness.h"
#include "support/gui/widget_render.h"
#include "support/reported_errors.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/models/alias/alias_schema.h"
#include "common/models/configuration/configuration_schema.h"
#include "common/models/locsit_music_map/locsit_music_map_schema.h"
#include "common/models/user/user_schema.h"
#include "common/persistence/db.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/universe/i_universe_repository.h"
#include "common/utils/task_utils.h"
#include "features/drawer/utils/db_table_model.h"
#include "features/drawer/utils/db_table_reader.h"
#include "features/drawer/utils/table_label_resolver.h"
#include "features/drawer/view/dev_menu/data_display_screen.h"
#include "features/drawer/view/dev_menu/db_information_screen.h"
#include "utils/service_locator/service_locator.h"

#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// Builds a row from literals and keeps the entries in the order given, which the browser's rows
// also have.
OrderedTextMap map(std::initializer_list<std::pair<const char*, QVariant>> entries)
{
    OrderedTextMap made;
    for (const auto& [key, value] : entries) {
        made.append({ QString::fromLatin1(key), value });
    }
    return made;
}

// The item texts below a parent, one level.
QStringList childTexts(const QStandardItem* parent)
{
    QStringList texts;
    for (int i = 0; i < parent->rowCount(); ++i) {
        texts << parent->child(i)->text();
    }
    return texts;
}

// Finds a direct child by its exact text. If there is none, it records a failure and returns the
// parent instead of null, so that a chained call fails its expectations but does not crash.
const QStandardItem* child(const QStandardItem* parent, const QString& text)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        if (parent->child(i)->text() == text) {
            return parent->child(i);
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
    return parent;
}

} // namespace

TEST(DbBrowserLabels, LabelTable)
{
    // The number in brackets is the index passed in. Part of the table covers the fallbacks: a
    // second name that is empty or has no value is left out together with its brackets, and a row
    // without a usable name gets an Unknown text. For a preset, the description leads and the
    // asset name follows; without either, the label is Unknown [4].
    const struct {
        const char* table;
        OrderedTextMap row;
        int index;
        const char* label;
    } cases[] = {
        { "AliasSchema",
            AliasSchema(
                { .aliasProductionCode = "LOC-F", .name = "Forest", .assetVariantProductionCode = "PC-F" })
                .toMap(),
            2, "Forest (PC-F) [2]" },
        { "AliasSchema", AliasSchema({ .aliasProductionCode = "LOC-F", .name = "Forest" }).toMap(), 0,
            "Forest [0]" },
        { "PresetDataSchema", map({ { "assetName", QString() } }), 4, "Unknown [4]" },
        { "PresetDataSchema", map({ { "description", "Calm" }, { "assetName", "calm" } }), 1,
            "Calm (calm) [1]" },
        { "UserSchema", map({ { "Name", "gm" }, { "Email", QString() } }), 0, "gm [0]" },
        { "UserSchema", map({ { "Name", "gm" }, { "Email", "gm@example.org" } }), 1,
            "gm <gm@example.org> [1]" },
        { "UserSchema", map({}), 2, "Unknown User [2]" },
        { "LocSitMusicMapSchema",
            map({ { "locationAliasName", "Forest" }, { "musicAliasName", "Night Theme" } }), 3,
            "Forest → Night Theme [3]" },
        { "LocSitWheel", map({}), 0, "Unknown Location → Unknown Music [0]" },
        { "ConfigurationSchema", map({ { "id", "cfg" }, { "orrinAssetVariantProductionCode", "CFG-1" } }), 0,
            "cfg (CFG-1) [0]" },
        { "ConfigurationSchema", map({ { "id", "cfg" }, { "orrinAssetVariantProductionCode", QVariant() } }),
            5, "cfg [5]" },
    };
    for (const auto& c : cases) {
        // The label is read as UTF-8 because the map rows contain an arrow, which Latin-1 does not
        // have; the table names are plain ASCII.
        EXPECT_EQ(TableLabelResolver::label(QString::fromLatin1(c.table), c.row, c.index),
            QString::fromUtf8(c.label))
            << c.label;
    }
}

namespace {

// Pads the number to twelve digits in the last group, so presetId(1) ends in 000000000001 and the
// whole text has the form of a UUID.
QString presetId(int n)
{
    return QStringLiteral("00000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The program after its start-up with a real encrypted database holding aliases, map rows of
// two locations, a configuration without playback and curves, and a user; one preset of the
// universe "Sea" plays location "LOC-A".
class DbBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The start-up comes first, since the database is then taken from the service locator.
        harness.startUp();
        const std::shared_ptr<Db> db = ServiceLocator::instance().get<Db>();
        // All plain rows go into one write. Two map rows belong to LOC-A and one to LOC-B, and the
        // second LOC-A row has no music name; the wheel test relies on both facts.
        db->write([&] {
            db->addOrReplace(AliasSchema({ .aliasProductionCode = "LOC-A",
                .name = "Forest",
                .tags = { "aliasProductionCode=LOC-A", "universe=Sea" },
                .assetVariantProductionCode = "PC-A" }));
            db->add(LocSitMusicMapSchema(
                "LOC-A", "relaxed", "MUS-1", 0.5, QStringLiteral("Forest"), QStringLiteral("Calm")));
            db->add(LocSitMusicMapSchema(
                "LOC-B", "relaxed", "MUS-2", 0.5, QStringLiteral("Cave"), QStringLiteral("Drip")));
            db->add(LocSitMusicMapSchema(
                "LOC-A", "combat", "MUS-3", 0.2, QStringLiteral("Forest"), std::nullopt));
            // Has neither playback nor curves and leaves most plain fields unset, which the reader
            // test uses to see entries without a value.
            db->addOrReplace(
                ConfigurationSchema({ .id = "cfg-bare", .orrinAssetVariantProductionCode = "CFG-1" }));
            // The user has an empty address, so the label is expected to show the name alone.
            db->addOrReplace(
                UserSchema("u-1", QString(), "gm", true, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)));
        });
        DbUniverseDataProvider universes;
        waitForTask(universes.create(QStringLiteral("u-sea"),
            Universe({ .id = UuidValue(QStringLiteral("u-sea")),
                .tagsAsStrings = QStringList { QStringLiteral("universe=Sea") },
                .defaultDisplayName = QStringLiteral("Sea") })));
        // Tied to the universe by the shared tag universe=Sea, and to the map rows by its single
        // local, LOC-A.
        const PresetData preset({ .id = UuidValue(presetId(1)),
            .defaultSituation = QStringLiteral("relaxed"),
            .defaultDisplayName = QStringLiteral("Harbour"),
            .locals = { LocalConfig(QStringLiteral("LOC-A"), 0) },
            .tags = { QStringLiteral("category=Factory"), QStringLiteral("universe=Sea"),
                QStringLiteral("aliasProductionCode=PRE-1") } });
        waitForTask(DbPresetDataDataprovider().create(preset.uuid().uuid(), preset));
        // Built last, so the widgets and blocs find the universe and the preset already stored.
        harness.buildRoot();
    }

    void TearDown() override
    {
        // A test may leave one or more screens open. Each turn closes the top one and drains the
        // events, so that the route count can fall before it is read again; the harness stops once
        // no screen is left.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        harness.stop();
    }

    // Selects through the blocs, as the program does. The universe comes first and is given time
    // to settle, because the preset list is read after that. The final check ends just this helper
    // if it fails, not the test that called it.
    void selectPreset()
    {
        for (const Universe& stored : *harness.get<IUniverseRepository>()->universes()) {
            harness.get<UniverseBloc>()->add(UniverseSelectEvent(stored));
        }
        harness.settle();
        for (const Preset& preset : *harness.get<PresetMetadataRepository>()->presets()) {
            harness.get<PresetBloc>()->add(PresetSelectEvent(preset));
        }
        harness.settle();
        ASSERT_TRUE(std::holds_alternative<PresetSelectedState>(harness.get<PresetBloc>()->state()));
    }

    // Returns null if something other than the menu is on top, so callers check the result before
    // they use it.
    DbInformationScreen* openMenu()
    {
        startDetached(DbInformationScreen::open(&window.host, harness.childScope()));
        drainDialogEvents();
        return qobject_cast<DbInformationScreen*>(window.top()->content());
    }

    // Opens the viewer of a menu button and lets it read its table.
    DataDisplayScreen* openViewer(DbInformationScreen& menu, const QString& label)
    {
        tap(labelled(&menu, label));
        // Settling lets the viewer finish its read; without it the model could still be null when
        // the test looks at it.
        harness.settle();
        drainDialogEvents();
        return qobject_cast<DataDisplayScreen*>(window.top()->content());
    }

    // Declared first, so it is in place before the harness starts and is destroyed after the
    // window and the harness.
    ReportedErrors errors { true };
    AppHarness harness;
    DialogWindow window;
};

} // namespace

TEST_F(DbBrowserTest, TheTreeShowsNestedMapsAndListsOfEachRow)
{
    DbInformationScreen* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    saveToGalleryInBothPalettes(window.host, QStringLiteral("db_browser_menu"));
    DataDisplayScreen* viewer = openViewer(*menu, QStringLiteral("Aliases"));
    ASSERT_NE(viewer, nullptr);
    // The viewer has no model when its read failed, so this has to hold before the tree is looked
    // at.
    ASSERT_NE(viewer->model(), nullptr);
    const QStandardItem* top = viewer->model()->invisibleRootItem();
    // SetUp stores a single alias. Its label joins the name, the variant code and the index of the
    // row.
    EXPECT_EQ(childTexts(top), QStringList { "Forest (PC-A) [0]" });
    const QStandardItem* row = top->child(0);
    EXPECT_TRUE(row->font().bold());
    // The tag list: a bold node whose elements are "tags[i]" leaves.
    const QStandardItem* tags = child(row, QStringLiteral("tags"));
    EXPECT_TRUE(tags->font().bold());
    EXPECT_EQ(
        childTexts(tags), QStringList({ "tags[0]: aliasProductionCode=LOC-A", "tags[1]: universe=Sea" }));
    // A plain value is a leaf that carries key and value in one text, while a list or map is a
    // node named by its key with its contents below.
    const QStandardItem* name = child(row, QStringLiteral("name: Forest"));
    EXPECT_FALSE(name->font().bold());
    EXPECT_EQ(name->font().pixelSize(), 13);
    EXPECT_FALSE(name->hasChildren());
    // Opens the nodes for the saved picture; the checks above read the model and don't depend on
    // it.
    viewer->tree()->expandAll();
    saveToGalleryInBothPalettes(window.host, QStringLiteral("db_browser_tree"));
}

TEST_F(DbBrowserTest, ReadsByTableKeyWithTheRulesOfConfigurationsUsersAndUnknownKeys)
{
    Db& db = *ServiceLocator::instance().get<Db>();
    // A configuration without playback and curves has its seven plain entries, without value
    // where it has none.
    QList<OrderedTextMap> configurations = DbTableReader::read(db, QStringLiteral("ConfigurationSchema"));
    // Finds the row by the value of its first entry, which is the id, so the test does not depend
    // on how many configurations the start-up has stored or where this one stands.
    const auto bare = std::find_if(configurations.cbegin(), configurations.cend(),
        [](const OrderedTextMap& row) { return row.front().second == QStringLiteral("cfg-bare"); });
    // Stops the test before the iterator is used if the row was not found.
    ASSERT_NE(bare, configurations.cend());
    QStringList keys;
    for (const auto& [key, value] : *bare) {
        keys << key;
    }
    // The comparison includes the order, as the entries come out in the order in which the tree
    // shows them.
    EXPECT_EQ(keys,
        QStringList({ "id", "musicHistoryLength", "playlistLength", "orrinAssetVariantHash",
            "orrinAssetVariantId", "orrinAssetVariantProductionCode", "orrinAssetVariantType" }));
    // Entry 1 is musicHistoryLength, which was not set: the key stays in the row and its value is
    // an invalid QVariant.
    EXPECT_FALSE(bare->at(1).second.isValid());

    const QList<OrderedTextMap> users = DbTableReader::read(db, QStringLiteral("UserSchema"));
    ASSERT_FALSE(users.isEmpty());
    QStringList userKeys;
    // Looks at the last user, which has to be the one from SetUp, as the label check below expects
    // the name gm.
    for (const auto& [key, value] : users.back()) {
        userKeys << key;
    }
    EXPECT_EQ(userKeys, QStringList({ "Name", "Id", "IsAnonymous", "Timestamp", "Email" }));
    EXPECT_EQ(
        TableLabelResolver::label(QStringLiteral("UserSchema"), users.back(), 0), QStringLiteral("gm [0]"));

    // A configuration with playback gives nested maps in the tree.
    ConfigurationSchema tuned({ .id = "cfg-tuned" });
    // The numbers sit two levels deep, below playback and smoothing, to see whether the tree
    // follows maps inside maps.
    tuned.setPlayback(AppPlaybackConfigSchema::fromDoc(
        nlohmann::ordered_json::parse(R"({"smoothing": {"duration": 1500, "interval": 25}})")));
    db.write([&] { db.addOrReplace(tuned); });
    // Read again, because the first list was taken before this configuration was stored.
    configurations = DbTableReader::read(db, QStringLiteral("ConfigurationSchema"));
    // Keeps just the row of cfg-tuned, so that it is child 0 of the tree whatever else the table
    // holds.
    const std::unique_ptr<QStandardItemModel> model = [&] {
        QList<OrderedTextMap> only;
        for (const OrderedTextMap& row : configurations) {
            if (row.front().second == QStringLiteral("cfg-tuned")) {
                only << row;
            }
        }
        return DbTableModel::build(QStringLiteral("ConfigurationSchema"), only);
    }();
    const QStandardItem* smoothing = child(
        child(model->invisibleRootItem()->child(0), QStringLiteral("playback")), QStringLiteral("smoothing"));
    EXPECT_EQ(childTexts(smoothing), QStringList({ "duration: 1500", "interval: 25" }));

    // An unknown key raises an error instead of giving an empty list, so a mistyped table name
    // can't pass for an empty table.
    EXPECT_THROW(DbTableReader::read(db, QStringLiteral("X")), SRException);
}

TEST_F(DbBrowserTest, ViewerShowsNoDataForAnEmptyTableAndTheErrorOfAnUnknownKey)
{
    // Both viewers are created directly, without menu or window, and read their table while the
    // harness settles.
    DataDisplayScreen empty(QStringLiteral("SkinAssetSchema"));
    harness.settle();
    EXPECT_EQ(empty.messageText(), QStringLiteral("No data found"));
    DataDisplayScreen unknown(QStringLiteral("X"));
    harness.settle();
    // The error raised by the reader ends up as the message of the screen, and no model is
    // created.
    EXPECT_EQ(unknown.messageText(), QStringLiteral("Error: Unknown table name: X"));
    EXPECT_EQ(unknown.model(), nullptr);
}

TEST_F(DbBrowserTest, TheWheelButtonFollowsThePresetSelectionAndFiltersByItsLocations)
{
    DbInformationScreen* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Collected before a preset is selected: LocSits Wheel is not among the visible buttons yet.
    // isVisibleTo asks whether a button would show if the menu did, so a hidden parent window does
    // not affect the result.
    QStringList visible;
    for (TextButtonBase* button : menu->buttons()) {
        if (button->isVisibleTo(menu)) {
            visible << button->label();
        }
    }
    EXPECT_EQ(visible,
        QStringList({ "Aliases", "LocSits", "Local Assets", "Music Assets", "Global Assets", "Sound Assets",
            "Presets", "Configurations", "Skin Assets", "User(s)", "Load UserPresets", "Reset Database" }));

    // The menu stays open during the selection, so the button has to appear in the existing
    // screen.
    selectPreset();
    DataDisplayScreen* viewer = openViewer(*menu, QStringLiteral("LocSits Wheel"));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->model(), nullptr);
    // Of the three map rows, the one for LOC-B is filtered out, since the preset plays LOC-A. The
    // indexes count the rows that are left, and the combat row has no music name, so it reads
    // Unknown Music.
    EXPECT_EQ(childTexts(viewer->model()->invisibleRootItem()),
        QStringList({ "Forest → Calm [0]", "Forest → Unknown Music [1]" }));
}

TEST_F(DbBrowserTest, LoadUserPresetsReachesTheInstallQueueAndClosesTwoLevels)
{
    // The developer menu below.
    startDetached(DevScreenFrame::open(&window.host, new DevScreenFrame(), harness.childScope()));
    drainDialogEvents();
    DbInformationScreen* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Two routes, the frame that stands for the developer menu and the database menu above it. The
    // button has to close both, so the count falls to zero.
    ASSERT_EQ(window.layer()->routeCount(), 2);
    tap(labelled(menu, QStringLiteral("Load UserPresets")));
    harness.settle();
    EXPECT_EQ(window.layer()->routeCount(), 0);
    // Exactly one installation event may appear in the log; the test follows the event by its log
    // line and does not look at an installed preset.
    EXPECT_EQ(errors.capture.messagesContaining(QStringLiteral("Event created: UserPresetInstallationEvent"))
                  .size(),
        1);
}

TEST_F(DbBrowserTest, ResetAsksFirstAndCancelKeepsTheDatabase)
{
    DbInformationScreen* menu = openMenu();
    tap(labelled(menu, QStringLiteral("Reset Database")));
    // The question is a second route above the menu, and nothing has been deleted at this point.
    ASSERT_EQ(window.layer()->routeCount(), 2);
    QWidget* dialog = window.top()->content();
    // The main button leads, as in every dialog.
    EXPECT_EQ(buttonLabels(dialog), QStringList({ "Delete", "Cancel" }));
    saveToGalleryInBothPalettes(window.host, QStringLiteral("db_browser_reset"));
    tap(labelled(dialog, QStringLiteral("Cancel")));
    // Cancel closes the question alone and leaves the menu open.
    EXPECT_EQ(window.layer()->routeCount(), 1);
    // The alias from SetUp is still stored, which shows that the database was not cleared.
    EXPECT_FALSE(ServiceLocator::instance().get<Db>()->all<AliasSchema>().empty());
}
