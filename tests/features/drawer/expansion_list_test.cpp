/*
 * Drives the preset list's widgets, from a single row through a group to the whole list, on a
 * virtual animation clock. What a row shows and what it calls come from view models built here;
 * the names already in use come from a stub that publishes preset states. Taps and keys go in
 * through the widgets and come out as callbacks counted in Calls, while new view models are handed
 * in to see which widget state survives. Fades and folding move only when a test advances the
 * clock.
 */
#include "support/log_capture.h"
#include "support/virtual_animation_clock.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/dialogs/name_field.h"
#include "features/drawer/view/presets/expansion_list.h"
#include "features/drawer/view/presets/expansion_subtitle.h"
#include "features/drawer/view/presets/expansion_title.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonorell;
using sonorell::tests::tap;

namespace {

// The preset holder's states as a test sets them.
class PresetStatesStub : public StateHolder<PresetStates> {
public:
    // Starts out not loaded; rows show nothing until loadNames has published a list.
    PresetStatesStub()
        : StateHolder(kTypeName, PresetInitialState())
    {
    }
    static constexpr const char* kTypeName = "PresetBloc";

    // Each call replaces the whole list and numbers it afresh from 1, so "Forest" and "Swamp" get
    // ids ending in 1 and 2. The published universe has the same tag as the presets.
    void loadNames(const QStringList& names)
    {
        auto presets = std::make_shared<PresetList>();
        int n = 0;
        for (const QString& name : names) {
            presets->emplace_back(PresetData({ .id
                = UuidValue(QStringLiteral("00000000-0000-1000-8000-%1").arg(++n, 12, 10, QLatin1Char('0'))),
                .defaultDisplayName = name,
                .tags = { QStringLiteral("category=User"), QStringLiteral("universe=Sea") } }));
        }
        publish(PresetLoadedState(
            Universe({ .tagsAsStrings = QStringList { QStringLiteral("universe=Sea") } }), presets));
    }
    void unload() { publish(PresetInitialState()); }
};

// What the callbacks of the rows were given: renames keeps each submitted text exactly, the
// numbers count calls.
struct Calls {
    QStringList renames;
    int deletes = 0;
    int selects = 0;
    int reveals = 0;
};

// The callbacks hold calls by reference, so it has to outlive every widget that received the view
// model. The key comes from the index and not from the title: rows of one group need different
// indexes, and a changed title under the same index is still the same row.
SubExpansionListItemViewModel row(
    const QString& title, bool selected, bool factory, Calls& calls, int index = 0)
{
    return { .title = title,
        .key = QStringLiteral("menu_presets_category_preset_button_%1_key").arg(index),
        .isFactory = factory,
        .isSelected = selected,
        .onRename = [&calls](const QString& name) { calls.renames << name; },
        .onDelete = [&calls] { ++calls.deletes; },
        .onSelect = [&calls] { ++calls.selects; },
        .onReveal = [&calls] { ++calls.reveals; } };
}

class ExpansionListTest : public ::testing::Test {
protected:
    // "Forest" is the row the tests work on; "Swamp" is there as the name it can clash with.
    ExpansionListTest() { presets.loadNames({ QStringLiteral("Forest"), QStringLiteral("Swamp") }); }

    // A shown row of the loaded list.
    ExpansionSubtitle* showRow(SubExpansionListItemViewModel viewModel)
    {
        // The window owns the row. Tests that build several rows delete each one themselves before
        // the next takes the same place.
        auto* subtitle = new ExpansionSubtitle(presets, std::move(viewModel), &window);
        subtitle->setGeometry(0, 0, 400, 60);
        window.resize(400, 60);
        // isVisible is true only when the parents are shown as well, and keyboard focus needs a
        // shown window, so the window comes before the row.
        window.show();
        subtitle->show();
        tests::drainEvents();
        return subtitle;
    }

    tests::VirtualAnimationClock clock;
    PresetStatesStub presets;
    // Declared after the clock and the presets, so it is destroyed before them and takes its rows
    // along while both still exist.
    QWidget window;
    Calls calls;
};

enum class Submit { editButton, enter };

// One attempt to rename "Forest". An empty renames list means that the submit was blocked;
// errorShown is checked after typing and before the submit.
struct RenameCase {
    const char* name;
    QString typed;
    Submit by;
    QStringList renames;
    bool stillEditing;
    bool errorShown;
};

TEST_F(ExpansionListTest, RenameSubmitsOnlyNamesNotInUse)
{
    // Names are compared exactly, so "swamp" and " Swamp " differ from "Swamp" and pass unchanged.
    // Text that is blank after trimming is not refused: it submits the old name and ends the edit.
    // The row's own title is no clash although it is in the list.
    const RenameCase cases[] = {
        { "blank keeps the old name", QStringLiteral("   "), Submit::editButton, { QStringLiteral("Forest") },
            false, false },
        { "blank by Enter", QString(), Submit::enter, { QStringLiteral("Forest") }, false, false },
        { "own title is allowed", QStringLiteral("Forest"), Submit::enter, { QStringLiteral("Forest") },
            false, false },
        { "exact clash blocks Enter", QStringLiteral("Swamp"), Submit::enter, {}, true, true },
        { "exact clash blocks the edit button", QStringLiteral("Swamp"), Submit::editButton, {}, true, true },
        { "case counts", QStringLiteral("swamp"), Submit::enter, { QStringLiteral("swamp") }, false, false },
        { "blanks count and are kept", QStringLiteral(" Swamp "), Submit::editButton,
            { QStringLiteral(" Swamp ") }, false, false },
    };
    for (const RenameCase& test : cases) {
        SCOPED_TRACE(test.name);
        Calls local;
        ExpansionSubtitle* subtitle = showRow(row(QStringLiteral("Forest"), true, false, local));
        ASSERT_FALSE(subtitle->isEditing());
        // The same button opens the edit and, tapped a second time, submits it.
        tap(subtitle->editButton());
        ASSERT_TRUE(subtitle->isEditing());
        ASSERT_TRUE(subtitle->nameField()->isVisible());
        EXPECT_TRUE(subtitle->nameField()->hasFocus());
        subtitle->nameField()->setText(test.typed);
        // The error appears while typing, before anything is submitted.
        EXPECT_EQ(subtitle->errorLabel()->isVisible(), test.errorShown);
        if (test.errorShown) {
            EXPECT_EQ(subtitle->errorLabel()->text(), QStringLiteral("This name is already in use"));
        }
        if (test.by == Submit::enter) {
            QTest::keyClick(subtitle->nameField(), Qt::Key_Return);
        } else {
            tap(subtitle->editButton());
        }
        EXPECT_EQ(local.renames, test.renames);
        EXPECT_EQ(subtitle->isEditing(), test.stillEditing);
        if (test.typed.trimmed().isEmpty()) {
            EXPECT_EQ(subtitle->fieldText(), QStringLiteral("Forest"));
        }
        // The row goes before local does, as its callbacks refer to it.
        delete subtitle;
    }
}

// Whether a row is being edited is the row's own state and not part of the view model. Each new
// view model puts the title back into the field; whether the edit goes on depends on the row still
// being highlighted.
TEST_F(ExpansionListTest, RebuildsEndEditsAndResetTheField)
{
    ExpansionSubtitle* subtitle = showRow(row(QStringLiteral("Forest"), true, false, calls));
    tap(subtitle->editButton());
    subtitle->nameField()->setText(QStringLiteral("Forest at n"));

    // A rebuild with the row still highlighted keeps the edit but not what was typed.
    subtitle->setViewModel(row(QStringLiteral("Forest"), true, false, calls));
    EXPECT_TRUE(subtitle->isEditing());
    EXPECT_EQ(subtitle->fieldText(), QStringLiteral("Forest"));

    // Another row highlighted: the edit ends without a rename.
    subtitle->nameField()->setText(QStringLiteral("Forest at night"));
    subtitle->setViewModel(row(QStringLiteral("Forest"), false, false, calls));
    EXPECT_FALSE(subtitle->isEditing());
    EXPECT_FALSE(subtitle->nameField()->isVisible());
    EXPECT_TRUE(subtitle->titleView()->isVisible());
    EXPECT_EQ(subtitle->fieldText(), QStringLiteral("Forest"));
    EXPECT_TRUE(calls.renames.isEmpty());

    // Highlighted again, the edit does not come back by itself.
    subtitle->setViewModel(row(QStringLiteral("Forest"), true, false, calls));
    EXPECT_FALSE(subtitle->isEditing());
}

TEST_F(ExpansionListTest, ButtonsShowOnlyOnTheHighlightedUserPreset)
{
    struct Case {
        const char* name;
        bool selected;
        bool factory;
        bool shown;
    };
    // All four combinations: the buttons show only when the row is selected and not a factory
    // preset.
    for (const Case& test : { Case { "highlighted user preset", true, false, true },
             Case { "highlighted factory preset", true, true, false },
             Case { "user preset not highlighted", false, false, false },
             Case { "factory preset not highlighted", false, true, false } }) {
        SCOPED_TRACE(test.name);
        Calls local;
        ExpansionSubtitle* subtitle
            = showRow(row(QStringLiteral("Forest"), test.selected, test.factory, local));
        const QString state = test.shown ? QStringLiteral("visible") : QStringLiteral("invisible");
        // Edit and delete change their object names with their visibility, while the reveal button
        // is named after the preset's title and keeps its name when hidden.
        EXPECT_EQ(subtitle->editButton()->objectName(),
            QStringLiteral("menu_presets_edit_button_%1_key").arg(state));
        EXPECT_EQ(subtitle->deleteButton()->objectName(),
            QStringLiteral("menu_presets_delete_button_%1_key").arg(state));
        EXPECT_EQ(subtitle->revealButton()->objectName(), QStringLiteral("share_button_Forest"));
        // No time has been advanced, so a newly built row has its final opacity at once; only a
        // later change fades.
        EXPECT_EQ(subtitle->buttonsOpacity(), test.shown ? 1.0 : 0.0);
        // The name selects on every row.
        QTest::mouseClick(subtitle->titleView(), Qt::LeftButton);
        EXPECT_EQ(local.selects, 1);
        // The edit button is tapped first, so on the shown row reveal and delete are also shown to
        // work during an edit. On the other rows none of the three taps may have any effect.
        for (MyIconButton* button :
            { subtitle->editButton(), subtitle->revealButton(), subtitle->deleteButton() }) {
            tap(button);
        }
        EXPECT_EQ(local.deletes, test.shown ? 1 : 0);
        EXPECT_EQ(local.reveals, test.shown ? 1 : 0);
        EXPECT_EQ(subtitle->isEditing(), test.shown);
        delete subtitle;
    }
}

TEST_F(ExpansionListTest, ButtonsFadeOverTheirTimeAndTakeNoTapsWhileHidden)
{
    ExpansionSubtitle* subtitle = showRow(row(QStringLiteral("Forest"), false, false, calls));
    subtitle->setViewModel(row(QStringLiteral("Forest"), true, false, calls));
    // 100 ms is somewhere inside the fade, and 100 + 120 = 220 ms is past its end.
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_GT(subtitle->buttonsOpacity(), 0.0);
    EXPECT_LT(subtitle->buttonsOpacity(), 1.0);
    clock.advance(std::chrono::milliseconds(120));
    EXPECT_EQ(subtitle->buttonsOpacity(), 1.0);

    // Taps follow the view model and not the opacity: the buttons stop reacting as soon as the row
    // is no longer highlighted, although they can still be seen.
    subtitle->setViewModel(row(QStringLiteral("Forest"), false, false, calls));
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_GT(subtitle->buttonsOpacity(), 0.0);
    // Still fading out, already deaf.
    tap(subtitle->deleteButton());
    EXPECT_EQ(calls.deletes, 0);
    clock.advance(std::chrono::milliseconds(120));
    EXPECT_EQ(subtitle->buttonsOpacity(), 0.0);
}

TEST_F(ExpansionListTest, RowShowsNothingWhileThePresetsAreNotLoaded)
{
    presets.unload();
    tests::drainEvents();
    ExpansionSubtitle* subtitle = showRow(row(QStringLiteral("Forest"), true, false, calls));
    EXPECT_FALSE(subtitle->titleView()->isVisible());
    EXPECT_FALSE(subtitle->editButton()->isVisible());

    // Built and filled while nothing is loaded. The row has to appear when the names arrive,
    // without setGroups being called again.
    ExpansionList list(presets);
    list.setGroups({ { QStringLiteral("User"), QStringLiteral("menu_presets_category_button_0_key"), true,
        { row(QStringLiteral("Forest"), true, false, calls) } } });
    list.resize(400, 300);
    list.show();
    presets.loadNames({ QStringLiteral("Forest") });
    tests::drainEvents();
    EXPECT_TRUE(list.groups().front()->rows().front()->titleView()->isVisible());
}

TEST_F(ExpansionListTest, GroupExpandsAndCollapsesOnVirtualTime)
{
    ExpansionTitle group(presets,
        { QStringLiteral("User"), QStringLiteral("menu_presets_category_button_0_key"), true,
            { row(QStringLiteral("Forest"), false, false, calls, 0),
                row(QStringLiteral("Swamp"), false, false, calls, 1) } });
    group.resize(400, 200);
    group.show();
    tests::drainEvents();
    // Open from the start, without running.
    EXPECT_EQ(group.heightFactor(), 1.0);
    EXPECT_EQ(group.iconTurns(), 0.0);
    // Kept to check that the body returns to the same height after being closed and opened.
    const int fullHeight = group.body()->height();
    EXPECT_GT(fullHeight, 0);

    tap(group.arrowButton());
    // isExpanded turns with the tap, whereas isClosed becomes true only when the animation has
    // ended.
    EXPECT_FALSE(group.isExpanded());
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_GT(group.heightFactor(), 0.0);
    EXPECT_LT(group.heightFactor(), 1.0);
    // The arrow turns from 0 to -0.25, a quarter turn, while the height factor goes from 1 to 0;
    // halfway values prove that both are running.
    EXPECT_LT(group.iconTurns(), 0.0);
    EXPECT_GT(group.iconTurns(), -0.25);
    EXPECT_TRUE(group.body()->isVisible()) << "the body shrinks before it goes";
    EXPECT_LT(group.body()->height(), fullHeight);
    clock.advance(std::chrono::milliseconds(120));
    EXPECT_TRUE(group.isClosed());
    EXPECT_FALSE(group.body()->isVisible());
    EXPECT_EQ(group.iconTurns(), -0.25);

    tap(group.arrowButton());
    // Visible before any time has passed, as the body has to be there while it grows.
    EXPECT_TRUE(group.body()->isVisible());
    clock.advance(std::chrono::milliseconds(220));
    EXPECT_EQ(group.heightFactor(), 1.0);
    EXPECT_EQ(group.body()->height(), fullHeight);

    // A new view model that closes the group runs the animation too.
    group.setViewModel({ QStringLiteral("User"), QStringLiteral("menu_presets_category_button_0_key"), false,
        { row(QStringLiteral("Forest"), false, false, calls, 0) } });
    // Still open right after the call; a group that jumped shut would already be closed here.
    EXPECT_FALSE(group.isClosed());
    clock.advance(std::chrono::milliseconds(220));
    EXPECT_TRUE(group.isClosed());
}

TEST_F(ExpansionListTest, ListKeepsGroupsAndRowsByKey)
{
    ExpansionList list(presets);
    // Builds new view models on every call with unchanged keys, so only the first row's title
    // differs between two calls. The second group has no rows and must still be listed.
    const auto groups = [this](const QString& firstRow) {
        return std::vector<ExpansionListItemViewModel> {
            { QStringLiteral("Factory"), QStringLiteral("menu_presets_category_button_0_key"), true,
                { row(firstRow, true, false, calls, 0) } },
            { QStringLiteral("User"), QStringLiteral("menu_presets_category_button_1_key"), true, {} },
        };
    };
    list.setGroups(groups(QStringLiteral("Forest")));
    ASSERT_EQ(list.groups().size(), 2u);
    ExpansionTitle* first = list.groups().front();
    ExpansionSubtitle* firstRow = first->rows().front();
    // Puts the row into its editing state, which is known to the widget alone and would be lost if
    // the list built a new row.
    tap(firstRow->editButton());

    list.setGroups(groups(QStringLiteral("Dark Forest")));
    // These stop the test if the widgets were replaced, since the lines below still use the old
    // pointers.
    ASSERT_EQ(list.groups().front(), first);
    ASSERT_EQ(first->rows().front(), firstRow);
    EXPECT_TRUE(firstRow->isEditing()) << "the row's state lives on with its key";
    // The edit goes on, but the field takes the new title, as with any new view model.
    EXPECT_EQ(firstRow->fieldText(), QStringLiteral("Dark Forest"));
    EXPECT_EQ(list.groups().back()->titleLabel()->text(), QStringLiteral("User"));
    EXPECT_TRUE(list.groups().back()->rows().empty());

    list.setGroups({});
    EXPECT_TRUE(list.groups().empty());
    // No events are handled in between, so the groups must no longer be children when setGroups
    // returns; one merely waiting for deleteLater would still be found.
    EXPECT_EQ(list.findChild<ExpansionTitle*>(), nullptr);
}

} // namespace
