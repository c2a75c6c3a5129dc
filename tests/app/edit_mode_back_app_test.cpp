// Escape and the mouse's back button on the board in edit mode, through the whole program on the
// sample profile: with unsaved slot changes they ask edit mode's own question, as its cancel
// button does, and never the question that closes the program; without changes, and outside edit
// mode, they ask whether to close the program. Presses quicker than the question, and a held
// Escape, ask it once.
#include "app_program_walk.h"

#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/catalog_list.h"
#include "features/soundboard/view/catalog_widgets.h"
#include "features/soundboard/view/slot_edit_screen.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "routes/home/home_page.h"

#include <QAbstractButton>
#include <QLabel>

namespace sonorell::tests {
namespace {

enum class BackWay { escape, mouseBack };

const char* const kEditQuestion = "If you cancel without saving, your changes will be lost.";

class EditModeWalk : public AppProgramWalk {
protected:
    // Waits for the question to show; false when the other one shows instead.
    bool asks(const char* question, const char* other)
    {
        const bool shown = runUntil([question] { return showsText(QString::fromUtf8(question)); });
        return shown && !showsText(QString::fromUtf8(other));
    }

    void answer(const QString& button)
    {
        ASSERT_TRUE(click(button)) << shownTexts();
        ASSERT_TRUE(runUntil([this] { return !layer()->topRoute(); })) << shownTexts();
    }

    // A press as the desktop delivers it, without the program running after it: Escape to what
    // has the focus in the window (the window itself when nothing has), the back button on the
    // page.
    void pressBack(BackWay way)
    {
        if (way == BackWay::escape) {
            QWidget* focused = window.focusWidget();
            QTest::keyClick(focused ? focused : &window, Qt::Key_Escape);
        } else {
            HomePage* page = homePage();
            ASSERT_NE(page, nullptr);
            QTest::mouseClick(page, Qt::BackButton, {}, QPoint(page->width() / 2, 4));
        }
    }
};

class EditModeBackAppTest : public EditModeWalk, public ::testing::WithParamInterface<BackWay> {
protected:
    void back()
    {
        pressBack(GetParam());
        harness().settle();
    }
};

TEST_P(EditModeBackAppTest, UnsavedSlotChangesAreAskedAboutBeforeAnythingElse)
{
    startOnSampleProfile();
    loadFirstPreset();
    const int locations = static_cast<int>(shownLocations().size());

    // Edit mode without a change: as on the board, the program asks whether to close.
    enterEditMode();
    back();
    ASSERT_TRUE(asks(HomePage::kCloseQuestion, kEditQuestion)) << shownTexts();
    answer(QStringLiteral("No"));

    emptyFirstLocationSlot();
    ASSERT_EQ(shownLocations().size(), locations - 1);
    back();
    ASSERT_TRUE(asks(kEditQuestion, HomePage::kCloseQuestion)) << shownTexts();
    // Dismissed, the question counts as no: the change and edit mode stay.
    tapBarrier(layer()->topRoute());
    ASSERT_TRUE(runUntil([this] { return !layer()->topRoute(); })) << shownTexts();
    EXPECT_TRUE(editMode()->state().isEditMode);
    EXPECT_TRUE(editMode()->state().isDirty());

    back();
    ASSERT_TRUE(asks(kEditQuestion, HomePage::kCloseQuestion)) << shownTexts();
    answer(QStringLiteral("Yes"));
    ASSERT_TRUE(
        runUntil([] { return shownCorner(SoundboardControlPanelLayoutView::kEditButtonKey) != nullptr; }));
    EXPECT_FALSE(editMode()->state().isEditMode);
    EXPECT_EQ(shownLocations().size(), locations) << "the change was dropped";
    EXPECT_TRUE(exit.codes.isEmpty());

    // Out of edit mode the back action asks whether to close again.
    back();
    ASSERT_TRUE(asks(HomePage::kCloseQuestion, kEditQuestion)) << shownTexts();
    answer(QStringLiteral("Yes"));
    EXPECT_EQ(exit.codes, QList<int> { 0 });
}

INSTANTIATE_TEST_SUITE_P(Ways, EditModeBackAppTest, ::testing::Values(BackWay::escape, BackWay::mouseBack),
    [](const ::testing::TestParamInfo<BackWay>& info) {
        return info.param == BackWay::escape ? std::string("Escape") : std::string("MouseBack");
    });

// Ways to ask for edit mode's question more than once before it shows, or while it shows.
enum class Presses { twoEscapes, twoBackButtons, heldEscape, doubleTapOnCancel };

struct PressesCase {
    const char* name;
    Presses presses;
};

class EditModeQuickPressesAppTest : public EditModeWalk, public ::testing::WithParamInterface<PressesCase> {
protected:
    static int shownQuestions()
    {
        int shown = 0;
        for (const QLabel* label : shownWidgets<QLabel>()) {
            shown += label->text().contains(QString::fromUtf8(kEditQuestion)) ? 1 : 0;
        }
        return shown;
    }

    void press(Presses presses, const std::function<void()>& afterEachRepeat)
    {
        switch (presses) {
        case Presses::twoEscapes:
            pressBack(BackWay::escape);
            pressBack(BackWay::escape);
            break;
        case Presses::twoBackButtons:
            pressBack(BackWay::mouseBack);
            pressBack(BackWay::mouseBack);
            break;
        case Presses::heldEscape:
            holdEscape(afterEachRepeat);
            break;
        case Presses::doubleTapOnCancel: {
            PopupButton* cancel = shownCorner(SoundboardControlPanelLayoutView::kCancelButtonKey);
            ASSERT_NE(cancel, nullptr);
            const QPoint centre = cancel->bodyRect().center().toPoint();
            for (int tap = 0; tap < 2; ++tap) {
                QTest::mousePress(cancel, Qt::LeftButton, {}, centre);
                QTest::mouseRelease(cancel, Qt::LeftButton, {}, centre);
            }
            break;
        }
        }
        harness().settle();
    }
};

TEST_P(EditModeQuickPressesAppTest, AskOnceAndLeaveNoQuestionAfterYes)
{
    startOnSampleProfile();
    loadFirstPreset();
    const int locations = static_cast<int>(shownLocations().size());
    enterEditMode();
    emptyFirstLocationSlot();

    // The routes on top while a key is held: only ever the one question.
    QList<const ModalRoute*> tops;
    press(GetParam().presses, [this, &tops] {
        if (tops.isEmpty() || tops.last() != layer()->topRoute()) {
            tops << layer()->topRoute();
        }
    });
    ASSERT_TRUE(asks(kEditQuestion, HomePage::kCloseQuestion)) << shownTexts();
    // Whatever the presses still had to bring has come by now.
    harness().advance(std::chrono::seconds(1));
    harness().settle();
    EXPECT_EQ(shownQuestions(), 1) << shownTexts();
    if (!tops.isEmpty()) {
        EXPECT_EQ(tops, QList<const ModalRoute*> { layer()->topRoute() })
            << "the question was answered or asked anew while the key was held";
    }

    // "Yes" leaves nothing over the board.
    answer(QStringLiteral("Yes"));
    harness().advance(std::chrono::seconds(1));
    harness().settle();
    EXPECT_EQ(layer()->topRoute(), nullptr) << shownTexts();
    EXPECT_FALSE(editMode()->state().isEditMode);
    EXPECT_EQ(shownLocations().size(), locations) << "the change was dropped";
    EXPECT_TRUE(exit.codes.isEmpty());
}

const PressesCase kPressesCases[] = {
    { "TwoEscapes", Presses::twoEscapes },
    { "TwoBackButtons", Presses::twoBackButtons },
    { "HeldEscape", Presses::heldEscape },
    { "DoubleTapOnCancel", Presses::doubleTapOnCancel },
};

INSTANTIATE_TEST_SUITE_P(Presses, EditModeQuickPressesAppTest, ::testing::ValuesIn(kPressesCases),
    [](const ::testing::TestParamInfo<PressesCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::tests
