// The tutorial's pictures, taken from the running program on the sample profile in the current
// palette: the whole board, the wheel, the intensity and mood sliders, the transport bar and the
// scene list. They go to the gallery; scripts/tutorial_pictures runs this test with
// SONORELL_TUTORIAL_PICTURES_DIR set to put them in place of the shipped ones.
#include "app_program_walk.h"

#include "common/widgets/buttons/popup_button.h"
#include "features/soundboard/view/intensity_controls_view.h"
#include "features/soundboard/view/moods_controls_view.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "features/soundboard/view/soundboard_control_panel_view.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"

#include <QDir>

#include <algorithm>

namespace sonorell::tests {
namespace {

class TutorialPicturesAppTest : public AppProgramWalk {
protected:
    // The area of the window that the widgets cover together, with a margin.
    QRect areaOf(const QList<QWidget*>& widgets, int margin) const
    {
        QRect area;
        for (const QWidget* widget : widgets) {
            area |= QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        }
        return area.adjusted(-margin, -margin, margin, margin).intersected(window.rect());
    }

    // Saves the picture under the name the tutorial refers to, at the width it is shipped in.
    void keep(const QString& name, const QImage& shot, int width)
    {
        ASSERT_FALSE(shot.isNull()) << name.toStdString();
        const QImage picture
            = shot.scaledToWidth(width, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        saveToGallery(picture, QStringLiteral("tutorial_picture_") + name);
        const QString folder = qEnvironmentVariable("SONORELL_TUTORIAL_PICTURES_DIR");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(picture.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG"));
        }
    }

    template <typename T> T* single()
    {
        // The board keeps a second control panel for the other layout, hidden behind the first.
        QList<T*> shown;
        for (T* widget : shownWidgets<T>()) {
            if (!widget->visibleRegion().isEmpty()) {
                shown << widget;
            }
        }
        EXPECT_EQ(shown.size(), 1) << T::staticMetaObject.className();
        return shown.isEmpty() ? nullptr : shown.first();
    }
};

TEST_F(TutorialPicturesAppTest, TheBoardOfTheSampleProfileInTheCurrentLook)
{
    startOnSampleProfile();
    loadFirstPreset();
    playFirstLocation();
    // The play button's glow and the title settle.
    for (int i = 0; i < 20; ++i) {
        harness().advance(std::chrono::milliseconds(100));
    }
    harness().settle();

    keep(QStringLiteral("soundboard"), window.grab().toImage(), 800);
    auto* wheel = single<SoundboardControlWheelView>();
    ASSERT_NE(wheel, nullptr);
    // The wheel alone: the square around its centre that its height allows.
    const QRect panel = areaOf({ wheel }, 0);
    const int side = std::min(panel.width(), panel.height());
    QRect square(0, 0, side, side);
    square.moveCenter(panel.center());
    keep(QStringLiteral("wheel"), window.grab(square).toImage(), 420);
    auto* intensity = single<IntensityControlsView>();
    auto* mood = single<MoodsControlsView>();
    ASSERT_TRUE(intensity && mood);
    keep(QStringLiteral("sliders"), window.grab(areaOf({ intensity, mood }, 4)).toImage(), 800);
    auto* transport = single<PlaybackControlsView>();
    ASSERT_NE(transport, nullptr);
    keep(QStringLiteral("transport"), window.grab(areaOf({ transport }, 4)).toImage(), 768);

    const auto openScenes = [this] {
        for (PopupButton* button : shownWidgets<PopupButton>()) {
            if (button->objectName() == QLatin1String(SoundboardControlPanelLayoutView::kSceneButtonKey)
                && !button->visibleRegion().isEmpty()) {
                tap(button);
                return runUntil([] { return !shownWidgets<SceneListEditor>().isEmpty(); });
            }
        }
        return false;
    };
    const auto createScene = [this] {
        for (ButtonBase* button : shownWidgets<ButtonBase>()) {
            if (button->objectName() == QLatin1String(SceneListEditor::kCreateButtonKey)) {
                tap(button);
                harness().settle();
                return true;
            }
        }
        return false;
    };
    // The sample's presets are factory presets: the first scene comes with a copy of the preset,
    // which takes the board over; the second is made in the copy's list, still open.
    ASSERT_TRUE(openScenes());
    ASSERT_TRUE(createScene());
    ASSERT_TRUE(click(QStringLiteral("Yes"))) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    ASSERT_TRUE(runUntil([] {
        return shownWidgets<SceneListEditor>().size() == 1 && showsText(QStringLiteral("(User Preset)"))
            && showsText(QStringLiteral("Scene #1"));
    })) << shownTexts();
    for (int i = 0; i < 15; ++i) {
        harness().advance(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(createScene());
    ASSERT_TRUE(click(QStringLiteral("Save"))) << shownTexts();
    for (int i = 0; i < 10; ++i) {
        harness().advance(std::chrono::milliseconds(100));
    }
    harness().settle();
    auto* scenes = single<SceneListEditor>();
    ASSERT_NE(scenes, nullptr);
    // Its head and first rows, in the shape the tutorial shows.
    QRect list = areaOf({ scenes }, 0);
    list.setHeight(std::min(list.height(), list.width() * 26 / 42));
    keep(QStringLiteral("scenes"), window.grab(list).toImage(), 420);
    closeProgram();
}

} // namespace
} // namespace sonorell::tests
