// Escape and the mouse's back button on the board in edit mode, through the whole program on the
// sample profile: with unsaved slot changes they ask edit mode's own question, as its cancel
// button does, and never the question that closes the program; without changes, and outside edit
// mode, they ask whether to close the program.
#include "app_program_walk.h"

namespace sonorell::tests {
namespace {

enum class BackWay { escape, mouseBack };

const char* const kEditQuestion = "If you cancel without saving, your changes will be lost.";

class EditModeBackAppTest : public AppProgramWalk, public ::testing::WithParamInterface<BackWay> {
protected:
    // As the desktop delivers them: Escape to what has the focus in the window (the window itself
    // when nothing has), the back button on the page.
    void back()
    {
        if (GetParam() == BackWay::escape) {
            QWidget* focused = window.focusWidget();
            QTest::keyClick(focused ? focused : &window, Qt::Key_Escape);
        } else {
            HomePage* page = homePage();
            ASSERT_NE(page, nullptr);
            QTest::mouseClick(page, Qt::BackButton, {}, QPoint(page->width() / 2, 4));
        }
        harness().settle();
    }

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

} // namespace
} // namespace sonorell::tests
