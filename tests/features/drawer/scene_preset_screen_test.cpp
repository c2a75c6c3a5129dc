/*
 * Drives the scene preset dialog in a test window, with preset, universe and category blocs over a
 * small library and recording or virtual substitutes for the soundboard selection, file revealer,
 * timers and usage tracking. A test usually picks a universe and a loaded preset, opens the
 * screen, taps its buttons and drains queued events before it looks at the outcome. Two notions
 * must be kept apart: the highlighted preset is the preset bloc's state, while the loaded one is
 * what the selection manager was last given. Highlighting moves without loading, and many checks
 * compare the two.
 */
#include "common/blocs/library_blocs_fixture.h"
#include "support/immediate_selection_manager.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/reported_errors.h"
#include "support/usage_recorder.h"
#include "support/virtual_timers.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/category/category_bloc.h"
#include "common/constants/main_colors.h"
#include "core/startup/miscellaneous_startup.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/preset_name_editor.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "features/drawer/view/create_preset/create_preset_screen.h"
#include "features/drawer/view/create_preset/create_preset_tab_panel.h"
#include "features/drawer/view/presets/expansion_list.h"
#include "features/drawer/view/presets/expansion_subtitle.h"
#include "features/drawer/view/presets/expansion_title.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "platform/i_file_revealer.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::tests::drainDialogEvents;
using sonorell::tests::labelled;
using sonorell::tests::tap;

namespace {

// Keeps the requested paths in call order and finishes at once, so a test can compare exact paths
// without a file manager being started.
class RecordingRevealer : public IFileRevealer {
public:
    QCoro::Task<void> reveal(QString filePath) override
    {
        revealed << filePath;
        co_return;
    }
    QStringList revealed;
};

// Presets of two universes in the real library: "Sea" with factory and user presets (one user
// preset with its category written in lower case), "Void" with user presets only.
class ScenePresetScreenTest : public tests::LibraryBlocsTest {
protected:
    // Factory presets go in through storeRecord and user presets through addUserPreset. The
    // numbers 1 to 6 are what tests later pass to presetId, load and selectSea, so renumbering a
    // preset here changes which one those tests mean.
    ScenePresetScreenTest()
    {
        storeRecord(tests::presetData(
            1, QStringLiteral("Harbour"), QStringLiteral("Sea"), QStringLiteral("Factory")));
        storeRecord(
            tests::presetData(2, QStringLiteral("abyss"), QStringLiteral("Sea"), QStringLiteral("Factory")));
        addUserPreset(
            tests::presetData(3, QStringLiteral("Forest"), QStringLiteral("Sea"), QStringLiteral("User")));
        addUserPreset(
            tests::presetData(4, QStringLiteral("Tavern"), QStringLiteral("Sea"), QStringLiteral("user")));
        addUserPreset(
            tests::presetData(5, QStringLiteral("Cave"), QStringLiteral("Void"), QStringLiteral("User")));
        addUserPreset(
            tests::presetData(6, QStringLiteral("Crypt"), QStringLiteral("Void"), QStringLiteral("User")));
        categoryBloc = std::make_unique<CategoryBloc>(*presetBloc, presetRepository);
        // The same recorder is kept in the usage member, so tests can search its record for
        // entries such as "PresetLoad|Forest".
        UsageTracker::instance().registerApplication(usage);
        // The setter hands back the source it replaces. It is kept for the destructor, because the
        // source is global and would otherwise stay in force for later tests.
        m_developer = Util::setDeveloperModeSource([] { return true; });
    }
    ~ScenePresetScreenTest() override
    {
        // Open screens hold the blocs through pointers that do not own them, so the routes are
        // closed while the blocs still exist. Closing goes from the top down and drains after each
        // one, since a test may end with a dialog above the screen.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        Util::setDeveloperModeSource(m_developer);
        // Closed in the destructor body, before the members and then the base class with its
        // preset bloc are torn down; this bloc was built on a reference to that preset bloc.
        categoryBloc->close();
    }

    // The universe selected, its first preset highlighted, the category holder following.
    void selectSea(int loaded = 3)
    {
        // The universe comes first, then the highlight, then the soundboard. The highlight is
        // always preset 3 or the number given, so with selectSea(4) Tavern is both highlighted and
        // loaded when the screen opens.
        selectUniverse(QStringLiteral("Sea"));
        selectPreset(listed(tests::presetId(loaded)));
        load(loaded);
    }

    // The soundboard plays that preset.
    void load(int n)
    {
        // Goes straight to the selection manager and leaves the preset bloc alone. A test can
        // therefore load Crypt with load(6) while another preset is highlighted.
        selection->add(SelectionManagerSelectEvent(*universeOf(n), listed(tests::presetId(n)), false));
        tests::drainEvents();
        // Forgets the selection made by this helper, so that a later count of one, or an empty
        // list, speaks only of what the screen did.
        selection->selects.clear();
    }

    // load dereferences the result, so the number passed there must belong to a preset with a
    // stored universe.
    std::optional<Universe> universeOf(int n) const { return listed(tests::presetId(n)).storedUniverse(); }

    std::shared_ptr<AppScope> scope()
    {
        // Built anew on each call from the members as they stand at that moment. The rendering
        // test relies on this when it exchanges categoryBloc around openScreen.
        auto scope = std::make_shared<AppScope>();
        // The blocs belong to unique pointers, so the shared pointers get a deleter that does
        // nothing. With the default deleter each bloc would be destroyed twice.
        scope->provide(std::shared_ptr<PresetBloc>(presetBloc.get(), [](PresetBloc*) {}));
        scope->provide(std::shared_ptr<UniverseBloc>(universeBloc.get(), [](UniverseBloc*) {}));
        scope->provide(std::shared_ptr<CategoryBloc>(categoryBloc.get(), [](CategoryBloc*) {}));
        // Provided under the holder type the screen asks for, yet it is the fixture's own object,
        // so selections made by the screen land in the list the tests read.
        scope->provide<ScenePresetScreen::SelectionHolder>(selection);
        scope->provide<IUserPresetFileManager>(std::make_shared<UserPresetFileManager>(presetsPath()));
        scope->provide<IFileRevealer>(revealer);
        // With virtual timers the screen's waiting time passes only when a test advances them, so
        // the five second wait costs no real time.
        scope->provide<ITimeoutScheduler>(timers);
        return scope;
    }

    // Starts the dialog without waiting for its result, which would come only after closing. The
    // two drains let the route appear and the blocs answer before the content is read. The result
    // is null when the top route holds something other than this screen.
    ScenePresetScreen* openScreen()
    {
        // The callback counts how often the screen reports a load; the reload test expects exactly
        // one call.
        startDetached(ScenePresetScreen::open(&window.host, scope(), [this] { ++loadedCalls; }));
        drainDialogEvents();
        tests::drainEvents();
        return qobject_cast<ScenePresetScreen*>(window.top()->content());
    }

    // Looks at the top route only, so a screen covered by another dialog counts as not open. The
    // route count is tested first, so that top() is not asked of an empty layer. The casts are
    // needed because this method is const and the window's accessors are used as non-const ones.
    bool screenOpen() const
    {
        return const_cast<tests::DialogWindow&>(window).layer()->routeCount() > 0
            && qobject_cast<ScenePresetScreen*>(const_cast<tests::DialogWindow&>(window).top()->content());
    }

    // Searches the groups in list order and returns the first row with that exact title, or null
    // when there is none. Since titles identify rows here, a renamed preset must be looked up
    // under its new name.
    static ExpansionSubtitle* row(ScenePresetScreen& screen, const QString& title)
    {
        for (ExpansionTitle* group : screen.list()->groups()) {
            for (ExpansionSubtitle* subtitle : group->rows()) {
                if (subtitle->viewModel().title == title) {
                    return subtitle;
                }
            }
        }
        return nullptr;
    }

    // Highlights a row by a tap on its name.
    void highlight(ScenePresetScreen& screen, const QString& title)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
        // highlight unchanged.
        ExpansionSubtitle* subtitle = row(screen, title);
        ASSERT_NE(subtitle, nullptr) << title.toStdString();
        QTest::mouseClick(subtitle->titleView(), Qt::LeftButton);
        tests::drainEvents();
    }

    // Reads the preset bloc rather than the rows, and gives an empty string when no preset is
    // selected.
    QString highlighted() const
    {
        const auto* selected = std::get_if<PresetSelectedState>(&presetBloc->state());
        return selected ? selected->preset.data().defaultDisplayName() : QString();
    }

    // Reads the repository, not the list on screen, so it shows what was really kept. The sort is
    // case-sensitive and puts capitals first: "Harbour" comes before "abyss", the reverse of the
    // order in which the screen lists them.
    QStringList names() const
    {
        QStringList kept;
        for (const Preset& preset : *presetRepository->presets()) {
            kept << preset.data().defaultDisplayName();
        }
        kept.sort();
        return kept;
    }

    // Confirms the delete dialog now on top.
    void confirm(const QString& action)
    {
        // The dialog opens through queued events, so they are drained before the top route is
        // searched for the button labelled with the action. The second drain lets the deletion and
        // any selection that follows take effect.
        drainDialogEvents();
        tap(labelled(window.top()->content(), action));
        tests::drainEvents();
    }

    // Declared before the other members and so destroyed after them; the destructor has emptied
    // its layer by then.
    tests::DialogWindow window;
    std::unique_ptr<CategoryBloc> categoryBloc;
    std::shared_ptr<tests::ImmediateSelectionManager> selection
        = std::make_shared<tests::ImmediateSelectionManager>();
    std::shared_ptr<RecordingRevealer> revealer = std::make_shared<RecordingRevealer>();
    std::shared_ptr<tests::VirtualTimers> timers = std::make_shared<tests::VirtualTimers>();
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    int loadedCalls = 0;

private:
    // The developer mode source that was in force before this fixture, put back by the destructor.
    std::function<bool()> m_developer;
};

// Opens the screen twice: first with no universe selected, where a text takes the place of the
// list, then with Sea selected, where the presets are grouped by category.
TEST_F(ScenePresetScreenTest, ListsTheUniversePresetsByCategory)
{
    ScenePresetScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->listArea(), screen->noUniverseText());
    EXPECT_EQ(screen->noUniverseText()->text(), QStringLiteral("No universe selected."));
    // The first screen has to go before the second is opened, because openScreen returns whatever
    // is on top.
    window.top()->close();
    drainDialogEvents();

    selectSea();
    screen = openScreen();
    ASSERT_EQ(screen->listArea(), screen->list());
    const std::vector<ExpansionTitle*>& groups = screen->list()->groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(0)->titleLabel()->text(), QStringLiteral("Factory"));
    EXPECT_EQ(groups.at(0)->objectName(), QStringLiteral("menu_presets_category_button_0_key"));
    EXPECT_EQ(groups.at(1)->objectName(), QStringLiteral("menu_presets_category_button_1_key"));
    EXPECT_TRUE(groups.at(0)->isExpanded());
    QStringList factory;
    for (ExpansionSubtitle* subtitle : groups.at(0)->rows()) {
        // Title and key are joined, as in "abyss/" followed by the object name, so that a failure
        // prints both for each row.
        factory << subtitle->viewModel().title + QLatin1Char('/') + subtitle->objectName();
    }
    // Sorted in lower case; keys count the presets in list order.
    const QString harbourKey = groups.at(0)->rows().back()->objectName();
    EXPECT_EQ(factory.size(), 2);
    EXPECT_TRUE(factory.first().startsWith(QStringLiteral("abyss/"))) << factory.join(u' ').toStdString();
    // Two rows of one group must not share a key, since keys are used to find widgets.
    EXPECT_NE(harbourKey, groups.at(0)->rows().front()->objectName());
    QStringList users;
    for (ExpansionSubtitle* subtitle : groups.at(1)->rows()) {
        users << subtitle->viewModel().title;
    }
    // "user" is listed with "User": as the group is named.
    EXPECT_EQ(users, (QStringList { QStringLiteral("Forest"), QStringLiteral("Tavern") }));
    // Forest is selected because selectSea highlighted it before the screen opened; no row has
    // been tapped yet.
    EXPECT_TRUE(row(*screen, QStringLiteral("Forest"))->viewModel().isSelected);
    EXPECT_TRUE(row(*screen, QStringLiteral("Harbour"))->viewModel().isFactory);

    // Tavern can be highlighted, and so deleted.
    highlight(*screen, QStringLiteral("Tavern"));
    EXPECT_EQ(highlighted(), QStringLiteral("Tavern"));
    EXPECT_TRUE(row(*screen, QStringLiteral("Tavern"))->isShowEditIcon());
}

// The button's label compares the highlighted preset with the loaded one: they are equal for
// Forest, differ for Harbour, and are equal again after going back.
TEST_F(ScenePresetScreenTest, LoadReadsReloadForTheLoadedPresetAndRestartsItsPlayState)
{
    selectSea();
    ScenePresetScreen* screen = openScreen();
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Reload"));
    highlight(*screen, QStringLiteral("Harbour"));
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Load"));
    highlight(*screen, QStringLiteral("Forest"));
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Reload"));

    tap(screen->loadButton());
    tests::drainEvents();
    ASSERT_EQ(selection->selects.size(), 1u);
    EXPECT_EQ(selection->selects.front().preset.data().defaultDisplayName(), QStringLiteral("Forest"));
    // Loading the preset that already plays still sends a selection, and without keeping its
    // snapshot, so the play state starts afresh. Renaming is the opposite case and keeps it.
    EXPECT_FALSE(selection->selects.front().keepSnapshot);
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_FALSE(screenOpen());
    EXPECT_TRUE(usage->record.contains(QStringLiteral("PresetLoad|Forest")));
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("onLoadSelected displayName:Forest")).isEmpty());
}

// Tavern is loaded. Deleting Forest, which is only highlighted, must send nothing to the
// soundboard; deleting Tavern must send a replacement, because the soundboard cannot go on with a
// preset that is gone.
TEST_F(ScenePresetScreenTest, DeletingTheLoadedPresetLoadsTheNextOneAndAnotherLeavesTheSoundboard)
{
    selectSea(4);
    ScenePresetScreen* screen = openScreen();
    highlight(*screen, QStringLiteral("Forest"));
    tap(row(*screen, QStringLiteral("Forest"))->deleteButton());
    confirm(QStringLiteral("Delete"));
    EXPECT_FALSE(names().contains(QStringLiteral("Forest")));
    EXPECT_TRUE(selection->selects.empty()) << "Tavern is still on the soundboard";
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), QStringLiteral("Tavern"));

    highlight(*screen, QStringLiteral("Tavern"));
    tap(row(*screen, QStringLiteral("Tavern"))->deleteButton());
    confirm(QStringLiteral("Delete"));
    EXPECT_FALSE(names().contains(QStringLiteral("Tavern")));
    ASSERT_EQ(selection->selects.size(), 1u);
    const QString next = selection->selects.front().preset.data().defaultDisplayName();
    // The replacement is not named here: what matters is that highlight, selection and loaded
    // preset agree on the same one.
    EXPECT_EQ(next, highlighted());
    EXPECT_FALSE(selection->selects.front().keepSnapshot);
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), next);
    EXPECT_TRUE(usage->record.contains(QStringLiteral("PresetDeleted")));
    // The file is named after the preset's id, not its display name, and must vanish along with
    // the repository entry.
    EXPECT_FALSE(QFile::exists(
        presetsPath() + QStringLiteral("/") + tests::presetId(4) + QStringLiteral(".srpreset")));
}

// The loaded Forest is a user preset and is deleted with Tavern. Since factory presets remain, one
// of them can take its place on the soundboard.
TEST_F(ScenePresetScreenTest, DeleteAllKeepsFactoryPresetsAndLoadsTheNextHighlight)
{
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kDeleteAllButtonKey)));
    confirm(QStringLiteral("Delete All"));
    EXPECT_EQ(names(), (QStringList { QStringLiteral("Harbour"), QStringLiteral("abyss") }));
    ASSERT_EQ(selection->selects.size(), 1u);
    EXPECT_TRUE(selection->selects.front().preset.isFactory());
    EXPECT_EQ(selection->selects.front().preset.data().defaultDisplayName(), highlighted());
}

// Void has no factory presets, so deleting everything would leave nothing to play. The loaded
// Crypt is spared although Cave is the highlighted one, which shows that the loaded preset
// decides.
TEST_F(ScenePresetScreenTest, DeleteAllWithoutFactoryPresetsKeepsTheLoadedOneWhichIsThenTheLast)
{
    selectSea();
    selectUniverse(QStringLiteral("Void"));
    // Crypt, not the first preset of Void, is loaded, so that the loaded and the highlighted
    // preset differ when the screen opens.
    load(6);
    ScenePresetScreen* screen = openScreen();
    EXPECT_EQ(highlighted(), QStringLiteral("Cave")) << "the highlight moved into the universe";
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kDeleteAllButtonKey)));
    confirm(QStringLiteral("Delete All"));
    EXPECT_EQ(names(), QStringList { QStringLiteral("Crypt") });
    // The loaded preset survived, so the soundboard needs no new selection.
    EXPECT_TRUE(selection->selects.empty());

    highlight(*screen, QStringLiteral("Crypt"));
    tap(row(*screen, QStringLiteral("Crypt"))->deleteButton());
    confirm(QStringLiteral("Delete"));
    // Even after the dialog is confirmed the last preset stays, and the user is told why by the
    // snack bar.
    EXPECT_EQ(names(), QStringList { QStringLiteral("Crypt") });
    ASSERT_NE(SnackBar::current(&window.host), nullptr);
    EXPECT_EQ(SnackBar::current(&window.host)->text(), QStringLiteral("Could not delete last preset"));
}

// The soundboard holds its own copy of the preset's data, so a rename of the loaded one is sent to
// it again. Selecting is used for that, with the snapshot kept so that the music is not restarted.
TEST_F(ScenePresetScreenTest, RenamingTheLoadedPresetReselectsItKeepingThePlayState)
{
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    ExpansionSubtitle* forest = row(*screen, QStringLiteral("Forest"));
    tap(forest->editButton());
    forest->nameField()->setText(QStringLiteral("Dark Forest"));
    // Return commits the new name. Further down a second tap on the edit button commits it
    // instead, so both ways are covered.
    QTest::keyClick(forest->nameField(), Qt::Key_Return);
    tests::drainEvents();
    EXPECT_TRUE(names().contains(QStringLiteral("Dark Forest")));
    ASSERT_EQ(selection->selects.size(), 1u);
    EXPECT_EQ(selection->selects.front().preset.data().defaultDisplayName(), QStringLiteral("Dark Forest"));
    EXPECT_TRUE(selection->selects.front().keepSnapshot);
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), QStringLiteral("Dark Forest"));
    EXPECT_TRUE(
        usage->record.contains(QStringLiteral("PresetRenamed|Old name: Forest, New name: Dark Forest")));
    // The highlight and the loaded preset are still the same preset under its new name.
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Reload"));

    // Another preset's rename leaves the soundboard alone.
    highlight(*screen, QStringLiteral("Tavern"));
    // The variable is reused for another row, so from here on forest points to Tavern's row.
    forest = row(*screen, QStringLiteral("Tavern"));
    tap(forest->editButton());
    forest->nameField()->setText(QStringLiteral("Inn"));
    tap(forest->editButton());
    tests::drainEvents();
    EXPECT_TRUE(names().contains(QStringLiteral("Inn")));
    // Still the one selection from renaming Forest; the rename to Inn added none.
    EXPECT_EQ(selection->selects.size(), 1u);
}

// Creates two presets in a row through the same kind of dialog, first a copy and then an empty
// one. Each becomes the highlight, while Forest stays loaded throughout.
TEST_F(ScenePresetScreenTest, CopyAndEmptyPresetsAreCreatedThroughTheDialogAndHighlighted)
{
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kCopyButtonKey)));
    auto* copy = qobject_cast<CreatePresetScreenV2*>(window.top()->content());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->titleNames(), QStringList { QStringLiteral("Create COPY") });
    // The suggested name is taken from the highlighted Forest, with a number added so that it
    // differs from the existing name.
    EXPECT_EQ(copy->panel()->editor()->nameField()->text(), QStringLiteral("Forest #1"));
    tap(copy->panel()->editor()->button());
    tests::drainEvents();
    EXPECT_EQ(highlighted(), QStringLiteral("Forest #1"));
    EXPECT_TRUE(row(*screen, QStringLiteral("Forest #1"))->viewModel().isSelected);

    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kAddButtonKey)));
    auto* empty = qobject_cast<CreatePresetScreenV2*>(window.top()->content());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleNames(), QStringList { QStringLiteral("Create EMPTY Preset") });
    // The empty preset is given its name by the test, so the later check does not depend on any
    // suggestion.
    empty->panel()->editor()->nameField()->setText(QStringLiteral("Blank"));
    tap(empty->panel()->editor()->button());
    tests::drainEvents();
    EXPECT_EQ(highlighted(), QStringLiteral("Blank"));
    EXPECT_TRUE(row(*screen, QStringLiteral("Blank"))->viewModel().isSelected);
    EXPECT_TRUE(selection->selects.empty()) << "creating loads nothing";
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), QStringLiteral("Forest"));
}

// Browsing only moves the universe and the highlight. Leaving the screen without loading must
// bring both back to the loaded preset, here from Void and Cave to Sea and Tavern.
TEST_F(ScenePresetScreenTest, CloseAfterBrowsingAnotherUniverseSwitchesBack)
{
    selectSea(4);
    ScenePresetScreen* screen = openScreen();
    selectUniverse(QStringLiteral("Void"));
    EXPECT_EQ(highlighted(), QStringLiteral("Cave"));
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kCloseButtonKey)));
    // Going back takes several queued steps: the universe has to be selected before its preset can
    // be, and only then does the dialog close.
    tests::drainEvents();
    drainDialogEvents();
    EXPECT_FALSE(screenOpen());
    const auto* universe = std::get_if<UniverseSelectedState>(&universeBloc->state());
    ASSERT_NE(universe, nullptr);
    EXPECT_EQ(universe->universe.tag(), QStringLiteral("Sea"));
    EXPECT_EQ(highlighted(), QStringLiteral("Tavern"));
    // Tavern never left the soundboard, so going back changes the highlight without selecting
    // anything anew.
    EXPECT_TRUE(selection->selects.empty());
}

// When the loaded preset's universe is not in the library there is nothing to switch back to. The
// screen must then close without waiting, and the highlight stays where the user put it.
TEST_F(ScenePresetScreenTest, CloseWithTheLoadedUniverseMissingClosesAtOnce)
{
    selectSea(4);
    // A preset of a universe the holder does not store.
    selection->add(
        SelectionManagerSelectEvent(Universe({ .id = UuidValue(QStringLiteral("u-gone")),
                                        .tagsAsStrings = QStringList { QStringLiteral("universe=Gone") } }),
            Preset(tests::presetData(9, QStringLiteral("Lost"), QStringLiteral("Gone")),
                Universe({ .id = UuidValue(QStringLiteral("u-gone")),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=Gone") } })),
            false));
    tests::drainEvents();
    ScenePresetScreen* screen = openScreen();
    highlight(*screen, QStringLiteral("Harbour"));
    // No virtual time is advanced before the check, so a screen that waited for its timeout would
    // still be open.
    startDetached(screen->onExit());
    drainDialogEvents();
    EXPECT_FALSE(screenOpen());
    EXPECT_EQ(highlighted(), QStringLiteral("Harbour"));
}

// Checks both sides of the limit: after 4999 ms the screen is still open, and one more millisecond
// makes 5000 and lets it close.
TEST_F(ScenePresetScreenTest, CloseGivesUpWaitingAfterFiveSeconds)
{
    selectSea(4);
    ScenePresetScreen* screen = openScreen();
    selectUniverse(QStringLiteral("Void"));
    // The universe's answer is still queued when the time is up.
    startDetached(screen->onExit());
    // No events are drained between leaving and this line. Draining would deliver the universe's
    // answer and end the wait before the limit could be reached.
    timers->advance(std::chrono::milliseconds(4999));
    EXPECT_TRUE(screenOpen());
    timers->advance(std::chrono::milliseconds(1));
    tests::drainEvents();
    drainDialogEvents();
    EXPECT_FALSE(screenOpen());
    EXPECT_NE(highlighted(), QStringLiteral("Tavern")) << "the preset was never asked back";
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("was not selected in time")).isEmpty());
}

// Three presets are tried: a user preset that has a file, a factory preset without one, and a
// preset whose id is not a valid id. Only the first may reach the revealer.
TEST_F(ScenePresetScreenTest, RevealsTheUserPresetFileAndRefusesANonId)
{
    // Collects errors reported from here on, so that the refusal can be counted at the end.
    tests::ReportedErrors errors;
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    tap(row(*screen, QStringLiteral("Forest"))->revealButton());
    tests::drainEvents();
    // The expected path is absolute and built from the presets folder, the id and the suffix, as
    // in the deletion test.
    EXPECT_EQ(revealer->revealed,
        QStringList {
            QDir(presetsPath()).absoluteFilePath(tests::presetId(3) + QStringLiteral(".srpreset")) });

    // A factory preset has no file.
    startDetached(screen->revealPresetInExplorer(listed(tests::presetId(1))));
    // An id that would leave the folder.
    const Preset hostile(tests::presetData(7, QStringLiteral("Hostile"))
                             .copyWith({ .id = UuidValue(QStringLiteral("../x")) }));
    startDetached(screen->revealPresetInExplorer(hostile));
    tests::drainEvents();
    // Still the single path from Forest: neither of the two later calls added one.
    EXPECT_EQ(revealer->revealed.size(), 1);
    // One error for two refused calls, so one of them is turned down without a report.
    EXPECT_EQ(errors.texts().size(), 1);
}

// Takes the screen through loading, listing, editing and the delete dialog, once for each palette,
// and saves a picture of every stage under a name that carries the stage and the palette.
TEST_F(ScenePresetScreenTest, RendersLoadingListingAndEditingInBothPalettes)
{
    // The loading indicator's logo, as the start-up loads it.
    MiscellaneousStartup::loadLauncherIcon();
    // Categories that never load: the list waits for them.
    auto idle = std::make_unique<CategoryBloc>(*presetBloc,
        std::make_shared<PresetMetadataRepository>(presetDataProvider,
            std::make_shared<DocumentPresetDataDataProvider>(
                std::make_shared<UserPresetFileManager>(presetsPath()))));
    selectSea(3);
    // Something behind the dialog, so that its edges and the blur show.
    QWidget board(&window.host);
    board.setGeometry(0, 0, 800, 700);
    board.setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3a2a6a, stop:1 #8a3a5a);"));
    board.show();
    // Pending dialog events are drained first, so that the picture shows the finished state and
    // not one before it.
    const auto capture = [this](const QString& name) {
        drainDialogEvents();
        tests::saveToGallery(window.host.grab().toImage(), QStringLiteral("preset_screen_") + name);
    };
    for (const bool legacy : { false, true }) {
        MainColors::applyPalette(legacy);
        const QString palette = legacy ? QStringLiteral("_legacy") : QString();

        // scope() takes the pointer out of categoryBloc while the screen opens, so the screen gets
        // the idle bloc and keeps showing its loading indicator. Exchanging them back right away
        // leaves that screen as it is and gives the next one the working bloc.
        std::swap(categoryBloc, idle);
        ScenePresetScreen* screen = openScreen();
        std::swap(categoryBloc, idle);
        EXPECT_EQ(screen->listArea(), screen->loadingIndicator());
        capture(QStringLiteral("loading") + palette);
        // This screen would stay in the loading state, so it is closed and a new one opened on the
        // real categories.
        window.top()->close();
        drainDialogEvents();

        screen = openScreen();
        ASSERT_EQ(screen->listArea(), screen->list());
        capture(QStringLiteral("listing") + palette);

        ExpansionSubtitle* forest = row(*screen, QStringLiteral("Forest"));
        tap(forest->editButton());
        forest->nameField()->setText(QStringLiteral("Tavern"));
        // Tavern is already the name of another preset in the universe, so typing it brings up the
        // error before anything is committed.
        EXPECT_TRUE(forest->errorLabel()->isVisible());
        capture(QStringLiteral("editing") + palette);
        // The old name is restored before the edit is finished, so Forest is still called Forest
        // when the second palette looks it up.
        forest->nameField()->setText(QStringLiteral("Forest"));
        tap(forest->editButton());
        tests::drainEvents();

        tap(forest->deleteButton());
        capture(QStringLiteral("delete_dialog") + palette);
        // Both the delete dialog and the screen under it are open here; the next round must begin
        // with an empty layer.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
    }
    // The fixture's destructor closes only the bloc held in categoryBloc, so this one is closed
    // here.
    idle->close();
    // The palette is global, and the loop ends with the legacy one applied.
    tests::resetPalettes();
}

} // namespace
