/*
 * Drives the scene list as a user does, with taps, drags and typed names, and checks what the
 * shared holders and the rows show afterwards. The editor is opened in a host window over a
 * striped board and gets its holders from the fixture. An input changes a holder or opens a
 * further dialog on the same layer, and the tests drain the events before they look at the result.
 * They cover selecting, filtering, reordering, creating, overwriting, renaming, deleting, copying
 * a factory preset, the background and the empty and loading states.
 */
#include "scene_list_fixture.h"
#include "support/developer_mode.h"
#include "support/gui/shown_text.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/stderr_capture.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/constants/main_colors.h"
#include "common/utils/util.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/preset_name_editor.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "features/drawer/view/create_preset/create_preset_screen.h"
#include "features/soundboard/view/dialogs/scene_dialog.h"
#include "features/soundboard/view/scene_list/mood_filter_widget.h"
#include "features/soundboard/view/scene_list/scene_details_settings_dialog.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/scene_list/scene_list_view.h"
#include "common/widgets/modal/modal_route.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::testing;
using sonorell::tests::drainDialogEvents;
using sonorell::tests::labelled;
using sonorell::tests::tap;

namespace {

class SceneListEditorTest : public SceneListFixture {
protected:
    // A fatal failure in the base SetUp() returns from that function only, so it is asked for here
    // before the window is prepared on top of a half built fixture.
    void SetUp() override
    {
        SceneListFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_window.host.resize(800, 700);
        auto* board = new scenes::PatternBoard(&m_window.host);
        board->setGeometry(0, 0, 800, 700);
        board->show();
    }

    // Closes the dialogs from the top down while the fixture still stands, because the editor
    // works on holders it doesn't own. Draining after each close lets the route leave the layer,
    // which the loop condition counts on.
    void TearDown() override
    {
        while (m_window.layer()->routeCount() > 0) {
            m_window.top()->close();
            drainDialogEvents();
        }
        SceneListFixture::TearDown();
    }

    // The bundle openEditor() passes on. A test that needs other holders takes a copy, replaces
    // entries and opens the editor itself.
    SceneListEditorHolders holders()
    {
        return { m_universeBloc, m_presetBloc, m_sceneBloc, unowned(m_body->localButton()),
            unowned(m_body->situation()), m_mood, m_intensity, unowned(*m_assetMetadata),
            unowned(m_body->globalSelection()), unowned(m_body->volumeControls()),
            unowned(m_body->musicSelection()), m_facade->globalRepository() };
    }

    // Opening runs as a detached task, since it is not awaited here. After the draining the editor
    // is the content of the top dialog; the result is null if something else is there, so callers
    // check it.
    SceneListEditor* openEditor()
    {
        startDetached(SceneListEditor::open(&m_window.host, scope(), holders()));
        drainDialogEvents();
        return qobject_cast<SceneListEditor*>(m_window.top()->content());
    }

    // Null when the top dialog has another content than T. Tests use that to find out which dialog
    // an action has led to.
    template <typename T> T* topDialog()
    {
        drainDialogEvents();
        return qobject_cast<T*>(m_window.top()->content());
    }

    // Names of the rows as shown, filtered and in order. sceneNames() of the fixture gives those
    // of the preset, so comparing the two tells hiding from removing.
    static QStringList rowNames(const SceneListEditor& editor)
    {
        QStringList names;
        for (const SceneRow* row : editor.listView()->rows()) {
            names << row->scene()->name();
        }
        return names;
    }

    static SceneRow* rowNamed(const SceneListEditor& editor, const QString& name)
    {
        for (SceneRow* row : editor.listView()->rows()) {
            if (row->scene()->name() == name) {
                return row;
            }
        }
        return nullptr;
    }

    // Clicks near the left edge at half height, away from the buttons of a selected row. The row
    // is looked up by name on each call, so no row pointer is kept across a change of the list.
    void tapRow(SceneListEditor& editor, const QString& name)
    {
        SceneRow* row = rowNamed(editor, name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
        drainDialogEvents();
    }

    // Searches the whole editor by object name. The row buttons exist in the selected row, so null
    // means that no row offers the action, be it for want of a selection or because the preset is
    // a factory one.
    static ButtonBase* rowButton(SceneListEditor& editor, const char* key)
    {
        return editor.findChild<ButtonBase*>(QString::fromLatin1(key));
    }

    // Tells both the preset holder and the selection manager about the factory preset. The
    // recorded selections are then cleared, so a test counts those that its own steps cause.
    void selectFactoryPreset()
    {
        selectPreset(scenes::kHarbourId);
        m_selectionManager->add(SelectionManagerSelectEvent(universe(), listed(scenes::kHarbourId), true));
        tests::drainEvents();
        m_selectionManager->selects.clear();
    }

    // Works for the dialogs derived from SceneDialog, so creating, overwriting and renaming share
    // it. It expects the dialog to be on top already.
    void saveName(const QString& name)
    {
        auto* dialog = topDialog<SceneDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->nameField()->setText(name);
        tap(dialog->saveButton());
        tests::drainEvents();
    }

    // The two ways the list ends up empty, in this order: its filters exclude every scene, then,
    // with the filters off again, the preset has no scene left. Each with what the list says.
    struct EmptyingStep {
        const char* name;
        std::function<void()> change;
        const char* text;
    };
    std::vector<EmptyingStep> emptyingSteps()
    {
        return {
            { "filtered to nothing",
                [this] {
                    // Omen is the broken scene and Brawl the dark one. Both filters together leave
                    // nothing, since no scene is both.
                    m_config->setFilterBroken(true);
                    m_config->toggleMoodDark();
                },
                SceneListEditor::kNoMatchText },
            { "no scenes at all",
                [this] {
                    // Takes back the first step. The second one therefore relies on the first
                    // having run: toggling the mood without it would switch the filter on instead
                    // of off.
                    m_config->setFilterBroken(false);
                    m_config->toggleMoodDark();
                    for (const QString& name : sceneNames()) {
                        // The scene is looked up in the loaded state, so each deletion is drained
                        // before the next name is looked up.
                        m_sceneBloc->add(SceneDeleted(sceneNamed(name)));
                        tests::drainEvents();
                    }
                },
                SceneListEditor::kEmptyText },
        };
    }

    tests::DialogWindow m_window;
};

TEST_F(SceneListEditorTest, ShowsThePresetsScenesAndAppliesATappedOne)
{
    SceneListEditor* editor = nullptr;
    {
        // Developer mode is needed while the editor opens, as the toolbar is settled then; the
        // guard may end before the checks.
        const tests::DeveloperMode developer(false);
        editor = openEditor();
    }
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->findChild<ButtonBase*>(SceneListEditor::kExitButtonKey), nullptr);
    EXPECT_NE(editor->findChild<ButtonBase*>(SceneListEditor::kCreateButtonKey), nullptr);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("scene_list_title"))->text(),
        QStringLiteral("Scenes List"));
    EXPECT_TRUE(editor->presetLine()->text().contains(QStringLiteral("Tavern")));
    EXPECT_TRUE(editor->presetLine()->text().contains(QStringLiteral("(User Preset)")));
    EXPECT_EQ(editor->openedPresetName(), QStringLiteral("Tavern"));
    EXPECT_EQ(rowNames(*editor), (QStringList { "Brawl", "Rest", "Omen" }));
    EXPECT_EQ(rowButton(*editor, SceneRow::kEditButtonKey), nullptr) << "no row is selected";
    EXPECT_EQ(editor->toolbar(), nullptr) << "for developers only";

    // Another button than the scene's own, so that the 1 read after the tap can come from the
    // applied scene alone.
    m_body->localButton().setButtonIndex(2);
    tapRow(*editor, QStringLiteral("Brawl"));
    const auto* selected = std::get_if<SceneSelectedState>(&m_sceneBloc->state());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->scene->name(), QStringLiteral("Brawl"));
    EXPECT_TRUE(selected->apply);
    EXPECT_EQ(m_body->localButton().state(), 1) << "the board takes the scene";
    EXPECT_EQ(m_mood->state(), 0);
    EXPECT_TRUE(rowNamed(*editor, QStringLiteral("Brawl"))->isSelected());
    EXPECT_FALSE(rowNamed(*editor, QStringLiteral("Rest"))->isSelected());
    for (const char* key :
        { SceneRow::kEditButtonKey, SceneRow::kOverwriteButtonKey, SceneRow::kDeleteButtonKey }) {
        ButtonBase* button = rowButton(*editor, key);
        ASSERT_NE(button, nullptr) << key;
        // rowButton() finds a button anywhere in the editor, so this makes sure that it belongs to
        // the tapped row.
        EXPECT_TRUE(rowNamed(*editor, QStringLiteral("Brawl"))->isAncestorOf(button));
    }
    EXPECT_EQ(editor->currentScene()->name(), QStringLiteral("Brawl"));

    tap(editor->findChild<ButtonBase*>(SceneListEditor::kExitButtonKey));
    EXPECT_EQ(m_window.layer()->routeCount(), 0);
}

TEST_F(SceneListEditorTest, FiltersKeepTheMatchingScenesAndGiveThemBack)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The changes add up from case to case, as the config is not reset between them. The broken
    // filter alone leaves Omen, dark on top of it leaves nothing, and dropping the broken filter
    // leaves Brawl. Moods widen each other: dark and bright together show Brawl and Omen.
    struct Case {
        std::function<void(SceneDetailsConfig&)> change;
        QStringList shown;
    };
    const std::vector<Case> cases {
        { [](SceneDetailsConfig& c) { c.setFilterBroken(true); }, { "Omen" } },
        { [](SceneDetailsConfig& c) { c.toggleMoodDark(); }, {} },
        { [](SceneDetailsConfig& c) { c.setFilterBroken(false); }, { "Brawl" } },
        { [](SceneDetailsConfig& c) { c.toggleMoodBright(); }, { "Brawl", "Omen" } },
        { [](SceneDetailsConfig& c) {
             c.toggleMoodDark();
             c.toggleMoodBright();
             c.toggleMoodNeutral();
         },
            { "Rest" } },
        { [](SceneDetailsConfig& c) { c.toggleMoodNeutral(); }, { "Brawl", "Rest", "Omen" } },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cases[i].change(*m_config);
        drainDialogEvents();
        EXPECT_EQ(rowNames(*editor), cases[i].shown);
    }
    EXPECT_EQ(sceneNames(), (QStringList { "Brawl", "Rest", "Omen" })) << "filters only hide";
}

TEST_F(SceneListEditorTest, BackgroundIsDarkTransparentOrTheBlurredBoard)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The grab is of what lies behind the dialog: the board as the dialog's barrier shows it,
    // dimmed and blurred like the rest of the screen, not the bare window nor the dialog.
    ASSERT_FALSE(editor->backdrop().isNull());
    // The route covers the area behind the dialog and paints the barrier, which makes it the
    // reference for the editor's own grab.
    ModalRoute* route = ModalRoute::of(editor);
    ASSERT_NE(route, nullptr);
    QImage behind(route->size(), QImage::Format_ARGB32_Premultiplied);
    behind.fill(Qt::transparent);
    // Without the DrawChildren flag the dialog, a child of the route, stays out of the picture.
    route->render(&behind, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (const QPoint at : { QPoint(5, 300), QPoint(15, 300), QPoint(200, 120) }) {
        // The backdrop is read in window coordinates and the reference in those of the route,
        // hence the mapping. A difference of 2 per pixel is accepted.
        EXPECT_TRUE(tests::colorNear(
            editor->backdrop().pixelColor(route->mapTo(route->window(), at)), behind.pixelColor(at), 2))
            << at.x() << "," << at.y();
    }
    EXPECT_LT(editor->backdrop().pixelColor(5, 300).lightness(), 160) << "the white stripe is dimmed";

    struct Case {
        bool transparent;
        bool blur;
        double sigma;
        const char* expected;
    };
    // Transparent wins nothing drawn, and so does a blur of strength 0 on an opaque list. With
    // blurring off and no transparency the list has its plain dark ground.
    for (const Case& c : { Case { false, false, 3, "dark" }, Case { false, true, 3, "blurred" },
             Case { false, true, 0, "clear" }, Case { true, false, 3, "clear" } }) {
        SCOPED_TRACE(c.expected);
        // The config offers a toggle and no setter for transparency, so it is switched when it
        // differs from the case.
        if (m_config->isTransparent() != c.transparent) {
            m_config->toggleTransparency();
        }
        m_config->setBlurEnabled(c.blur);
        m_config->setBlurSigma(c.sigma);
        drainDialogEvents();
        const QImage background = editor->listBackground();
        ASSERT_FALSE(background.isNull());
        const QString expected = QString::fromLatin1(c.expected);
        if (expected == QStringLiteral("dark")) {
            EXPECT_EQ(background.pixelColor(10, 10), MainColors::dark);
        } else if (expected == QStringLiteral("clear")) {
            // Nothing drawn: the board shows through as it is.
            for (int x = 0; x < 40; ++x) {
                EXPECT_EQ(background.pixelColor(x, 10).alpha(), 0);
            }
        } else {
            // Opaque, and the stripes' edges are soft: mid greys appear between white and black.
            int soft = 0;
            for (int x = 0; x < background.width(); ++x) {
                const QColor pixel = background.pixelColor(x, 10);
                EXPECT_EQ(pixel.alpha(), 255);
                // Counts the pixels with a red value from 41 to 214. Sharp stripes would yield
                // next to none; the blur has to turn more than a quarter of the line into such
                // greys.
                soft += pixel.red() > 40 && pixel.red() < 215 ? 1 : 0;
            }
            EXPECT_GT(soft, background.width() / 4);
        }
    }
}

// The list's style sheet is one Qt reads: the list shows the editor's ground, not the platform's
// grey, with the slim bar. Without rows the list says what belongs there and how one gets there.
TEST_F(SceneListEditorTest, ListIsSeeThroughAndSaysWhatBelongsInItWhenEmpty)
{
    // The blurred board would cover the bottom of the list and spoil the check for a transparent
    // pixel there.
    m_config->setBlurEnabled(false);
    SceneListEditor* editor = nullptr;
    QByteArray warnings;
    {
        tests::StderrCapture stderrText;
        editor = openEditor();
        ASSERT_NE(editor, nullptr);
        drainDialogEvents();
        // Read while the capture is still in place, and kept in a variable of the outer scope for
        // the check after it has ended.
        warnings = stderrText.text();
    }
    EXPECT_FALSE(warnings.contains("Could not parse stylesheet")) << warnings.toStdString();
    auto* scroll = editor->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->sizeHint().width(), 4);
    // The same label is used through both steps; its text changes with the reason for the empty
    // list.
    QLabel* note = editor->listView()->emptyNote();
    EXPECT_TRUE(note->isHidden()) << "rows are shown";

    for (const EmptyingStep& c : emptyingSteps()) {
        SCOPED_TRACE(c.name);
        c.change();
        drainDialogEvents();
        EXPECT_TRUE(editor->listView()->rows().empty());
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QString::fromLatin1(c.text));
        // Below the note the list paints nothing: the editor's ground shows through.
        const QImage shown = scroll->grab().toImage();
        // Ten pixels above the lower edge, which has to be clear of the note for the check to mean
        // the list's own ground.
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() - 10).alpha(), 0);
    }
}

// Blurred, as the list opens by default, an empty list's note stands inside the dialog: on its dark
// ground across the whole width, right under the header, not on the blurred board below.
TEST_F(SceneListEditorTest, AnEmptyListSaysSoInsideTheDialog)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(m_config->blurEnabled());
    // The line with the preset's name lies in the header, so its parent gives the header's lower
    // edge.
    QWidget* header = editor->presetLine()->parentWidget();
    for (const EmptyingStep& c : emptyingSteps()) {
        SCOPED_TRACE(c.name);
        c.change();
        drainDialogEvents();
        QLabel* note = editor->listView()->emptyNote();
        ASSERT_TRUE(note->isVisible());
        const QRect shown(note->mapTo(editor, QPoint(0, 0)), note->size());
        // QRect::bottom() is the last row inside the rectangle. A header of 60 rows starting at 0
        // ends at 59, and the note then starts at 60 without a gap or an overlap.
        EXPECT_EQ(shown.top(), header->geometry().bottom() + 1);
        EXPECT_EQ(shown.left(), 0);
        // right() is the last column as well. In an editor 500 wide, a note over the full width
        // ends at 499, and one beside the bar of 4 pixels ends at 495, which is 500 - 5.
        EXPECT_GE(shown.right(), editor->width() - 5) << "at most the slim bar beside it";
        const QImage image = editor->grab().toImage();
        // The four corners and the middle of both sides, where a ground that is too narrow or has
        // rounded corners would show.
        for (const QPoint at : { shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight(),
                 QPoint(shown.left(), shown.center().y()), QPoint(shown.right(), shown.center().y()) }) {
            EXPECT_EQ(image.pixelColor(at), MainColors::dark) << at.x() << "," << at.y();
        }
        // Below the note the board shows through, blurred, as it does below the rows.
        EXPECT_NE(image.pixelColor(shown.center().x(), shown.bottom() + 40), MainColors::dark);
    }
}

// Images for a person to look at: the list filled and empty, the empty one at several window sizes.
TEST_F(SceneListEditorTest, Gallery)
{
    m_config->setBlurEnabled(false);
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    tapRow(*editor, QStringLiteral("Rest"));
    tests::saveToGalleryInBothPalettes(m_window.host, QStringLiteral("scene_list_filled"));
    // sceneNames() is evaluated once, before the loop, so deleting the scenes doesn't disturb the
    // iteration.
    for (const QString& name : sceneNames()) {
        m_sceneBloc->add(SceneDeleted(sceneNamed(name)));
        tests::drainEvents();
    }
    drainDialogEvents();
    tests::saveToGalleryInBothPalettes(m_window.host, QStringLiteral("scene_list_empty"));
    // Switched while the list is empty and open, so the background is redrawn without the editor
    // being opened again.
    m_config->setBlurEnabled(true);
    drainDialogEvents();
    tests::saveToGalleryInBothPalettes(m_window.host, QStringLiteral("scene_list_empty_blurred"));
    // The window's sizes from the largest to the smallest it allows.
    for (const QSize size : { QSize(1000, 1000), QSize(1000, 1040), QSize(800, 600), QSize(360, 560) }) {
        m_window.host.resize(size);
        drainDialogEvents();
        tests::saveToGalleryInBothPalettes(m_window.host,
            QStringLiteral("scene_list_empty_blurred_%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST_F(SceneListEditorTest, FactoryPresetAppliesScenesButOnlyOffersACopy)
{
    selectFactoryPreset();
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->presetLine()->text().contains(QStringLiteral("(Factory Preset)")));
    tapRow(*editor, QStringLiteral("Storm"));
    const auto* selected = std::get_if<SceneSelectedState>(&m_sceneBloc->state());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->scene->name(), QStringLiteral("Storm"));
    EXPECT_TRUE(rowNamed(*editor, QStringLiteral("Storm"))->isSelected());
    // The row is selected and still has no buttons, since a factory preset can be applied but not
    // changed.
    EXPECT_EQ(rowButton(*editor, SceneRow::kEditButtonKey), nullptr);
    EXPECT_EQ(rowButton(*editor, SceneRow::kDeleteButtonKey), nullptr);

    tap(editor->findChild<ButtonBase*>(SceneListEditor::kCreateButtonKey));
    auto* question = topDialog<AttentionDialog>();
    ASSERT_NE(question, nullptr);
    // The message is either a label itself or a widget that holds one, so both forms are read.
    EXPECT_EQ(question->message()->findChild<QLabel*>() ? question->message()->findChild<QLabel*>()->text()
                                                        : qobject_cast<QLabel*>(question->message())->text(),
        QString::fromUtf8(SceneListEditor::kFactoryQuestion));
    tap(labelled(question, QStringLiteral("No")));
    drainDialogEvents();
    // One route is the editor itself, so the question has gone and nothing has taken its place.
    EXPECT_EQ(m_window.layer()->routeCount(), 1) << "no dialog follows a No";
    EXPECT_EQ(sceneNames(), QStringList { "Storm" });
}

TEST_F(SceneListEditorTest, CreateKeepsTheBoardOfThePressAndOverwriteThatOfTheConfirmation)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The board at the press has button 2 and mood 2. It is changed to 0 and 0 while the dialog is
    // open, and the saved scene must still hold 2 and bright.
    m_body->localButton().setButtonIndex(2);
    m_mood->setMood(2);
    tests::drainEvents();
    tap(editor->findChild<ButtonBase*>(SceneListEditor::kCreateButtonKey));
    auto* create = topDialog<CreateSceneDialog>();
    ASSERT_NE(create, nullptr);
    // The preset has three scenes, and the name offered carries the next number.
    EXPECT_EQ(create->nameField()->text(), QStringLiteral("Scene #4"));
    m_body->localButton().setButtonIndex(0);
    m_mood->setMood(0);
    tests::drainEvents();
    saveName(QStringLiteral("Camp"));
    const SceneConfigRef camp = sceneNamed(QStringLiteral("Camp"));
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->parameters().buttonIndex(), 2);
    EXPECT_EQ(camp->parameters().mood(), QStringLiteral("bright"));
    EXPECT_EQ(QUuid(camp->id().uuid()).version(), QUuid::Time);
    EXPECT_EQ(camp->id().uuid(), camp->id().uuid().toLower());
    EXPECT_EQ(sceneNames(), (QStringList { "Brawl", "Rest", "Omen", "Camp" }));

    tapRow(*editor, QStringLiteral("Brawl"));
    const SceneConfigRef brawl = sceneNamed(QStringLiteral("Brawl"));
    // Tapping Brawl has applied the scene and set button 1. It is now 0 at the press and 2 at the
    // confirmation, so the value saved tells which of the three moments was taken.
    m_body->localButton().setButtonIndex(0);
    tests::drainEvents();
    tap(rowButton(*editor, SceneRow::kOverwriteButtonKey));
    auto* overwrite = topDialog<EditOverrideDialog>();
    ASSERT_NE(overwrite, nullptr);
    EXPECT_EQ(overwrite->nameField()->text(), QStringLiteral("Brawl"));
    m_body->localButton().setButtonIndex(2);
    m_mood->setMood(1);
    tests::drainEvents();
    saveName(QStringLiteral("Brawl"));
    const SceneConfigRef overwritten = sceneNamed(QStringLiteral("Brawl"));
    ASSERT_NE(overwritten, nullptr);
    // Overwriting replaces the contents under the old id, so a reference to the scene by its id
    // stays valid.
    EXPECT_EQ(overwritten->id(), brawl->id());
    EXPECT_EQ(overwritten->parameters().buttonIndex(), 2);
    EXPECT_EQ(overwritten->parameters().mood(), QStringLiteral("neutral"));
}

TEST_F(SceneListEditorTest, RenameKeepsIdAndPlaceAndDeleteRemoves)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    tapRow(*editor, QStringLiteral("Rest"));
    // Kept from before the renaming as the old state to compare with; the lookup by this name
    // finds nothing afterwards.
    const SceneConfigRef rest = sceneNamed(QStringLiteral("Rest"));
    tap(rowButton(*editor, SceneRow::kEditButtonKey));
    auto* rename = topDialog<SceneRenameDialog>();
    ASSERT_NE(rename, nullptr);
    saveName(QStringLiteral("Nap"));
    EXPECT_EQ(sceneNames(), (QStringList { "Brawl", "Nap", "Omen" }));
    const SceneConfigRef nap = sceneNamed(QStringLiteral("Nap"));
    EXPECT_EQ(nap->id(), rest->id());
    EXPECT_EQ(nap->listPosition(), rest->listPosition());
    // The time has to move on with a renaming, while the id, the position and the parameters stay.
    EXPECT_GT(nap->updatedTime().microsecondsSinceEpoch(), rest->updatedTime().microsecondsSinceEpoch());
    EXPECT_EQ(nap->parameters().buttonIndex(), rest->parameters().buttonIndex());

    // Selects Omen first, so that the delete button found next is that of its row.
    tapRow(*editor, QStringLiteral("Omen"));
    tap(rowButton(*editor, SceneRow::kDeleteButtonKey));
    auto* question = topDialog<SceneDeleteDialog>();
    ASSERT_NE(question, nullptr);
    tap(labelled(question, QStringLiteral("Yes")));
    tests::drainEvents();
    EXPECT_EQ(sceneNames(), (QStringList { "Brawl", "Nap" }));
}

// A name is shown as it was typed in the rename dialog, whatever markup it resembles.
TEST_F(SceneListEditorTest, RenamedScenesShowTheirNamesAsTyped)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // One tap is enough for the whole loop: the row stays selected through the renamings, so its
    // edit button is found again each time.
    tapRow(*editor, QStringLiteral("Rest"));
    for (const QString& name : tests::markupLikeNames()) {
        SCOPED_TRACE(name.toStdString());
        tap(rowButton(*editor, SceneRow::kEditButtonKey));
        saveName(name);
        drainDialogEvents();
        ASSERT_NE(sceneNamed(name), nullptr);
        EXPECT_TRUE(tests::showsAsTyped(*editor, name));
    }
    tests::saveToGalleryInBothPalettes(m_window.host, QStringLiteral("scene_list_markup_like_name"));
}

TEST_F(SceneListEditorTest, FactoryCopyIsSelectedBeforeTheSceneIsCreatedInIt)
{
    selectFactoryPreset();
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->openedPresetName(), QStringLiteral("Harbour"));
    // The board at the press of the create button. It is set to 0 further down, before the copy is
    // confirmed, and the scene finally saved must have 2.
    m_body->localButton().setButtonIndex(2);
    tests::drainEvents();
    tap(editor->findChild<ButtonBase*>(SceneListEditor::kCreateButtonKey));
    tap(labelled(topDialog<AttentionDialog>(), QStringLiteral("Yes")));
    auto* copy = topDialog<CreatePresetScreenV2>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->titleNames(), QStringList { "Create preset" });
    PresetNameEditor& name = *copy->panel()->editor();
    name.nameField()->setText(QStringLiteral("Harbour mine"));
    drainDialogEvents();
    m_body->localButton().setButtonIndex(0);
    tap(name.button());
    // The copy is made, selected and loaded in several steps, each of which may post new events,
    // so one round of draining is not relied on.
    for (int i = 0; i < 5; ++i) {
        tests::drainEvents();
    }
    auto* create = topDialog<CreateSceneDialog>();
    ASSERT_NE(create, nullptr) << "opened once the copy's scenes are there";
    EXPECT_EQ(loadedScenes().preset.data().defaultDisplayName(), QStringLiteral("Harbour mine"));
    EXPECT_FALSE(loadedScenes().preset.isFactory());
    // One selection, as the helper has cleared the one it made itself. Fatal on failure because
    // the first element is read next.
    ASSERT_EQ(m_selectionManager->selects.size(), 1u);
    EXPECT_EQ(
        m_selectionManager->selects[0].preset.data().defaultDisplayName(), QStringLiteral("Harbour mine"));
    // The selection is asked to keep the snapshot, so that changing to the copy leaves the board
    // as it is.
    EXPECT_TRUE(m_selectionManager->selects[0].keepSnapshot);
    EXPECT_TRUE(editor->presetLine()->text().contains(QStringLiteral("Harbour mine")));
    saveName(QStringLiteral("Dock"));

    EXPECT_EQ(sceneNames(), (QStringList { "Storm", "Dock" })) << "the copy's list";
    EXPECT_EQ(sceneNamed(QStringLiteral("Dock"))->parameters().buttonIndex(), 2) << "the board of the press";
    // Read straight from the data provider, since the loaded state now belongs to the copy.
    const std::optional<PresetData> factory = waitForTask(m_presetDataProvider->read(scenes::kHarbourId));
    ASSERT_TRUE(factory.has_value());
    EXPECT_EQ(factory->scenes().size(), 1u) << "the factory preset keeps its scenes";
}

TEST_F(SceneListEditorTest, ReorderMovesTheSceneTheRowShows)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // Three rows have the indices 0 to 2, so 3 is one past the end and -1 lies before the start.
    // Both have to be ignored.
    editor->reorder(3, 0);
    editor->reorder(-1, 0);
    tests::drainEvents();
    EXPECT_EQ(sceneNames(), (QStringList { "Brawl", "Rest", "Omen" })) << "no row there, nothing sent";

    // Dark and bright shown: Brawl and Omen. Omen to the top of the shown rows.
    m_config->toggleMoodDark();
    m_config->toggleMoodBright();
    drainDialogEvents();
    ASSERT_EQ(rowNames(*editor), (QStringList { "Brawl", "Omen" }));
    // Row 1 is Omen among the shown rows but index 2 in the preset, so the move has to be
    // translated. Omen goes in front of Brawl, and the hidden Rest keeps its place behind it.
    editor->reorder(1, 0);
    tests::drainEvents();
    EXPECT_EQ(sceneNames(), (QStringList { "Omen", "Brawl", "Rest" }));
    // Brawl below Omen's... shown row end: after the last shown row.
    editor->reorder(0, 2);
    tests::drainEvents();
    // The rows shown were Omen and Brawl. Target 2 is the gap after the last of them, counted
    // before the row is taken out, so Omen lands right behind Brawl and still before the hidden
    // Rest.
    EXPECT_EQ(sceneNames(), (QStringList { "Brawl", "Omen", "Rest" }));
}

TEST_F(SceneListEditorTest, DraggingAHandleReordersAndATapDoesNot)
{
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    SceneRow* brawl = rowNamed(*editor, QStringLiteral("Brawl"));
    SceneRow* omen = rowNamed(*editor, QStringLiteral("Omen"));
    ASSERT_TRUE(brawl && omen);
    const QPoint handle = brawl->handle()->geometry().center();
    // A point in the lower part of the last row, given in Brawl's coordinates. The widget that
    // took the press receives the moves as well, even when the pointer has left it.
    const QPoint below
        = brawl->mapFromGlobal(omen->mapToGlobal(QPoint(omen->width() / 2, omen->height() - 2)));
    QTest::mousePress(brawl, Qt::LeftButton, {}, handle);
    // A short move comes first and the long one after it, so the drag is under way before the
    // pointer reaches its target.
    QTest::mouseMove(brawl, handle + QPoint(0, 10));
    QTest::mouseMove(brawl, below);
    QTest::mouseRelease(brawl, Qt::LeftButton, {}, below);
    tests::drainEvents();
    drainDialogEvents();
    // Dropped past the middle of Omen, Brawl goes behind it and the other two move up.
    EXPECT_EQ(sceneNames(), (QStringList { "Rest", "Omen", "Brawl" }));
    EXPECT_FALSE(std::holds_alternative<SceneSelectedState>(m_sceneBloc->state())) << "a drag is no tap";

    // By its body only a selected row moves; an unselected one takes the press as a tap.
    const auto dragBody = [&](const QString& name) {
        // Both rows are looked up on each call, because the drag before may have changed which one
        // is last.
        SceneRow* row = rowNamed(*editor, name);
        SceneRow* last = editor->listView()->rows().back();
        const QPoint start(4, row->height() / 2);
        const QPoint end = row->mapFromGlobal(last->mapToGlobal(QPoint(4, last->height() - 2)));
        QTest::mousePress(row, Qt::LeftButton, {}, start);
        QTest::mouseMove(row, start + QPoint(0, 10));
        QTest::mouseMove(row, end);
        QTest::mouseRelease(row, Qt::LeftButton, {}, end);
        tests::drainEvents();
        drainDialogEvents();
    };
    // Rest is not selected yet, so this press selects it and the movement after it changes nothing
    // in the order.
    dragBody(QStringLiteral("Rest"));
    EXPECT_EQ(sceneNames(), (QStringList { "Rest", "Omen", "Brawl" }));
    ASSERT_TRUE(std::holds_alternative<SceneSelectedState>(m_sceneBloc->state()));
    EXPECT_EQ(std::get<SceneSelectedState>(m_sceneBloc->state()).scene->name(), QStringLiteral("Rest"));
    // The same gesture once more, now on the selected row, moves Rest behind Brawl.
    dragBody(QStringLiteral("Rest"));
    EXPECT_EQ(sceneNames(), (QStringList { "Omen", "Brawl", "Rest" }));
}

TEST_F(SceneListEditorTest, DeveloperToolbarTogglesSettingsAndOpensTheDialog)
{
    SceneListEditor* editor = nullptr;
    {
        // The guard covers the opening alone. The toolbar made then stays and works after
        // developer mode has been set back.
        const tests::DeveloperMode developer(true);
        editor = openEditor();
    }
    ASSERT_NE(editor, nullptr);
    SceneListToolbar* toolbar = editor->toolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->settings()->toolTip(), QStringLiteral("Configure scenes list view"));
    // Pairs a button with the setting it controls. The setting is read through a function, so the
    // loop sees its value after each tap and not a copy from the start.
    struct Case {
        SceneToggleButton* button;
        std::function<bool()> setting;
    };
    for (const Case& c : { Case { toolbar->transparency(), [this] { return m_config->isTransparent(); } },
             Case { toolbar->details(), [this] { return m_config->showDetails(); } },
             Case { toolbar->broken(), [this] { return m_config->filterBroken(); } },
             Case { toolbar->moods()->dark(), [this] { return m_config->moodDark(); } },
             Case { toolbar->moods()->neutral(), [this] { return m_config->moodNeutral(); } },
             Case { toolbar->moods()->bright(), [this] { return m_config->moodBright(); } } }) {
        SCOPED_TRACE(c.button->toolTip().toStdString());
        // The settings start off, and the second tap of each round switches them off again, so one
        // button's filter doesn't carry over into the next round.
        EXPECT_FALSE(c.setting());
        tap(c.button->button());
        EXPECT_TRUE(c.setting());
        EXPECT_TRUE(c.button->isOn());
        tap(c.button->button());
        EXPECT_FALSE(c.setting());
        EXPECT_FALSE(c.button->isOn());
    }
    tap(toolbar->settings());
    EXPECT_NE(topDialog<SceneDetailsSettingsDialog>(), nullptr);
}

TEST_F(SceneListEditorTest, ShowsTheLoadingIndicatorUntilScenesAreLoaded)
{
    // A preset holder that never selects, so its scene holder never loads.
    auto idlePresets = std::make_shared<PresetBloc>(
        m_presetRepository, m_presetService, m_sceneRepository, *m_universeBloc);
    // It has a scene repository of its own over the same data, and listens to the idle preset
    // holder instead of the fixture's.
    auto idleScenes
        = std::make_shared<SceneBloc>(*idlePresets, std::make_shared<SceneRepository>(m_presetDataProvider));
    tests::drainEvents();
    ASSERT_TRUE(std::holds_alternative<SceneInitialState>(idleScenes->state()));
    // The other holders stay those of the fixture; the editor is opened by hand because
    // openEditor() would pass the loaded ones.
    SceneListEditorHolders idle = holders();
    idle.preset = idlePresets;
    idle.scene = idleScenes;
    startDetached(SceneListEditor::open(&m_window.host, scope(), idle));
    auto* editor = topDialog<SceneListEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->loadingIndicator()->isVisible());
    EXPECT_FALSE(editor->listView()->isVisible());
    EXPECT_TRUE(editor->presetLine()->text().isEmpty());
    tap(editor->findChild<ButtonBase*>(SceneListEditor::kCreateButtonKey));
    // The tap on the create button is ignored without a loaded preset, so the editor remains the
    // single route.
    EXPECT_EQ(m_window.layer()->routeCount(), 1) << "nothing to create a scene in";
    tap(editor->findChild<ButtonBase*>(SceneListEditor::kExitButtonKey));
    EXPECT_EQ(m_window.layer()->routeCount(), 0) << "the header still works";
    // The scene holder is closed before the preset holder it was built on, and both after the
    // editor that uses them. The draining lets the closing finish within the test.
    idleScenes->close();
    idlePresets->close();
    tests::drainEvents();
}

TEST_F(SceneListEditorTest, ClosedEditorStillCopiesButSelectsAndCreatesNothing)
{
    selectFactoryPreset();
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    tap(editor->findChild<ButtonBase*>(SceneListEditor::kCreateButtonKey));
    tap(labelled(topDialog<AttentionDialog>(), QStringLiteral("Yes")));
    auto* copy = topDialog<CreatePresetScreenV2>();
    ASSERT_NE(copy, nullptr);
    // Closes the editor from under the copy dialog, which stays open. The editor pointer must not
    // be used from here on.
    ModalRoute::of(editor)->close();
    PresetNameEditor& name = *copy->panel()->editor();
    name.nameField()->setText(QStringLiteral("Harbour mine"));
    drainDialogEvents();
    tap(name.button());
    // Several rounds, as the copying runs through more than one step. They also give an unwanted
    // selection or dialog the time to turn up.
    for (int i = 0; i < 5; ++i) {
        tests::drainEvents();
    }
    EXPECT_EQ(m_window.layer()->routeCount(), 0) << "no create dialog";
    EXPECT_EQ(loadedScenes().preset.data().defaultDisplayName(), QStringLiteral("Harbour mine")) << "copied";
    EXPECT_EQ(sceneNames(), QStringList { "Storm" });
    EXPECT_TRUE(m_selectionManager->selects.empty()) << "selected only while the editor is shown";
    // Giving up is noted in the log, which is how this ending differs from one that is still
    // waiting.
    EXPECT_FALSE(m_log.messagesContaining(QStringLiteral("no scene was created")).isEmpty());
}

TEST_F(SceneListEditorTest, CopyThatIsNeverSelectedTimesOutWithoutAScene)
{
    selectFactoryPreset();
    SceneListEditor* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    tap(editor->findChild<ButtonBase*>(SceneListEditor::kCreateButtonKey));
    tap(labelled(topDialog<AttentionDialog>(), QStringLiteral("Yes")));
    auto* copy = topDialog<CreatePresetScreenV2>();
    ASSERT_NE(copy, nullptr);
    PresetNameEditor& name = *copy->panel()->editor();
    name.nameField()->setText(QStringLiteral("Harbour mine"));
    drainDialogEvents();
    const QPoint centre = name.button()->bodyRect().center().toPoint();
    // Press and release are sent directly, with no draining between them and the closing of the
    // preset holder.
    QTest::mousePress(name.button(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(name.button(), Qt::LeftButton, {}, centre);
    // The preset holder goes before it makes the copy, so the copy never comes.
    m_presetBloc->close();
    drainDialogEvents();
    tests::drainEvents();
    // The copy dialog has gone and the editor is left, waiting behind its loading indicator.
    EXPECT_EQ(m_window.layer()->routeCount(), 1);
    EXPECT_TRUE(editor->loadingIndicator()->isVisible()) << "waiting for the copy";

    // Moves the test's timers on by ten seconds, so the waiting runs out without the test taking
    // that long.
    m_timers.advance(std::chrono::seconds(10));
    drainDialogEvents();
    EXPECT_EQ(m_window.layer()->routeCount(), 1) << "no create dialog";
    EXPECT_FALSE(
        m_log.messagesContaining(QString::fromLatin1(SceneListEditor::kCopyTimeoutMessage)).isEmpty());
    // Giving up must also end the loading state, or the list would stay covered although its
    // scenes are still there.
    EXPECT_FALSE(editor->loadingIndicator()->isVisible());
    EXPECT_EQ(sceneNames(), QStringList { "Storm" });
}

} // namespace
