// The scene list in the running program with a scene whose name is longer than the list is wide:
// the name is cut with "…" and every row keeps its controls in view, under a person's presses, at
// the program's widest and narrowest window and across resizes between them.
#include "app_program_walk.h"

#include "common/widgets/buttons/button_base.h"
#include "common/widgets/dialogs/name_field.h"
#include "features/soundboard/view/dialogs/scene_dialog.h"
#include "features/soundboard/view/scene_list/scene_list_view.h"
#include "support/gui/widget_render.h"

#include <QScrollArea>

namespace sonorell::tests {
namespace {

const QString kLongSceneName
    = QStringLiteral("The very long scene name for the harbour ambush at midnight on the pier");

class SceneListLongNameAppTest : public AppProgramWalk {
protected:
    // The widget a person's press at the middle of `target` reaches: the topmost one there in
    // the window, so a control cut off by the list's edge or covered is not reached.
    QWidget* reachedAt(QWidget* target) const
    {
        const QPoint at = target->mapTo(&window, target->rect().center());
        return window.childAt(at);
    }

    ::testing::AssertionResult reachable(QWidget* target) const
    {
        QWidget* hit = reachedAt(target);
        if (hit == target || target->isAncestorOf(hit)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
            << target->objectName().toStdString() << " is covered by "
            << (hit ? hit->metaObject()->className() + std::string(" ") + hit->objectName().toStdString()
                    : std::string("nothing"));
    }

    void resizeWindow(int width)
    {
        window.resize(width, window.height());
        harness().settle();
    }

    static QStringList rowNames()
    {
        QStringList names;
        for (const SceneRow* row : sceneListEditor()->listView()->rows()) {
            names << row->scene()->name();
        }
        return names;
    }

    static ButtonBase* rowButton(const char* key)
    {
        return sceneListEditor()->findChild<ButtonBase*>(QString::fromLatin1(key));
    }
};

TEST_F(SceneListLongNameAppTest, ALongNameIsCutAndEveryRowKeepsItsControlsAtEveryWidth)
{
    startOnSampleProfile();
    loadFirstPreset();
    openSceneList();
    // The first preset is a factory one: its copy takes the scenes.
    tap(sceneCreateButton());
    harness().settle();
    ASSERT_TRUE(click(QStringLiteral("Yes"))) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    ASSERT_TRUE(runUntil([] { return !shownWidgets<CreateSceneDialog>().isEmpty(); })) << shownTexts();
    shownWidgets<CreateSceneDialog>().first()->nameField()->clear();
    QTest::keyClicks(shownWidgets<CreateSceneDialog>().first()->nameField(), kLongSceneName);
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    ASSERT_TRUE(runUntil([] { return sceneListEditor() && sceneRowNamed(kLongSceneName); })) << shownTexts();
    ASSERT_NO_FATAL_FAILURE(createScene(QStringLiteral("Camp")));
    ASSERT_EQ(rowNames(), (QStringList { kLongSceneName, QStringLiteral("Camp") }));

    // Every width the window takes, one after another: the list follows each resize.
    for (const int width : { 1000, 360, 1000, 360 }) {
        SCOPED_TRACE(width);
        resizeWindow(width);
        SceneRow* longRow = sceneRowNamed(kLongSceneName);
        ASSERT_NE(longRow, nullptr);
        if (!longRow->isSelected()) {
            pressAt(longRow, QPoint(20, longRow->height() / 2));
            longRow = sceneRowNamed(kLongSceneName);
        }
        ASSERT_TRUE(longRow->isSelected());

        auto* name = longRow->findChild<QLabel*>(QStringLiteral("scene_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
        EXPECT_TRUE(kLongSceneName.startsWith(name->text().chopped(1))) << name->text().toStdString();
        EXPECT_EQ(name->toolTip(), kLongSceneName);
        // The rows are as wide as the list shows: no part of one lies past its edge.
        const QWidget* viewport = sceneListEditor()->findChild<QScrollArea*>()->viewport();
        EXPECT_LE(sceneListEditor()->listView()->width(), viewport->width());
        EXPECT_LE(sceneListEditor()->width(), width);
        // The blurred board behind the list is the board at this size.
        EXPECT_EQ(sceneListEditor()->backdrop().deviceIndependentSize().toSize(), window.size());
        for (const char* key :
            { SceneRow::kEditButtonKey, SceneRow::kOverwriteButtonKey, SceneRow::kDeleteButtonKey }) {
            ButtonBase* button = rowButton(key);
            ASSERT_NE(button, nullptr) << key;
            EXPECT_TRUE(longRow->isAncestorOf(button));
            EXPECT_TRUE(reachable(button)) << key;
        }
        for (SceneRow* row : sceneListEditor()->listView()->rows()) {
            // The handle lets the press through to its row, which starts the drag.
            EXPECT_EQ(reachedAt(row->handle()), row) << row->scene()->name().toStdString();
        }
        saveToGalleryInBothPalettes(window, QStringLiteral("app_scene_list_long_name_%1").arg(width));
    }

    // At the narrow width each control does its work. Rename opens its dialog on the scene.
    pressAt(rowButton(SceneRow::kEditButtonKey), rowButton(SceneRow::kEditButtonKey)->rect().center());
    ASSERT_TRUE(runUntil([] { return !shownWidgets<SceneRenameDialog>().isEmpty(); })) << shownTexts();
    EXPECT_EQ(shownWidgets<SceneRenameDialog>().first()->nameField()->text(), kLongSceneName);
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    ASSERT_TRUE(runUntil([] { return shownWidgets<SceneRenameDialog>().isEmpty(); }));

    // The short scene's handle moves it above the long one.
    SceneRow* camp = sceneRowNamed(QStringLiteral("Camp"));
    SceneRow* longRow = sceneRowNamed(kLongSceneName);
    const QPoint handle = camp->handle()->geometry().center();
    const QPoint above = camp->mapFromGlobal(longRow->mapToGlobal(QPoint(longRow->width() / 2, 2)));
    QWidget* pressed = window.childAt(camp->mapTo(&window, handle));
    ASSERT_EQ(pressed, camp);
    QTest::mousePress(camp, Qt::LeftButton, {}, handle);
    QTest::mouseMove(camp, handle - QPoint(0, 10));
    QTest::mouseMove(camp, above);
    QTest::mouseRelease(camp, Qt::LeftButton, {}, above);
    ASSERT_TRUE(runUntil([] {
        return rowNames() == QStringList { QStringLiteral("Camp"), kLongSceneName };
    })) << rowNames().join(u',').toStdString();

    // Delete asks, and "Yes" removes the long scene (the moved one is selected now).
    longRow = sceneRowNamed(kLongSceneName);
    pressAt(longRow, QPoint(20, longRow->height() / 2));
    ASSERT_TRUE(sceneRowNamed(kLongSceneName)->isSelected());
    ButtonBase* remove = rowButton(SceneRow::kDeleteButtonKey);
    ASSERT_NE(remove, nullptr);
    pressAt(remove, remove->rect().center());
    ASSERT_TRUE(click(QStringLiteral("Yes"))) << shownTexts();
    ASSERT_TRUE(runUntil([] { return rowNames() == QStringList { QStringLiteral("Camp") }; }))
        << rowNames().join(u',').toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

} // namespace
} // namespace sonorell::tests
