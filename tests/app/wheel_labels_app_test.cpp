// The wheel's labels in the running program at its smallest window, as a person sees them after
// shrinking the window: the wheel at the size the program gives it there, not a test harness's.
#include "app_program_walk.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/popup_button.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "features/soundboard/view/soundboard_control_panel_container_view.h"
#include "features/soundboard/view/soundboard_control_panel_view.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"
#include "support/gui/wheel_labels.h"
#include "support/palette_reset.h"

namespace sonorell::tests {
namespace {

class WheelLabelsAppTest : public AppProgramWalk {
protected:
    ~WheelLabelsAppTest() override
    {
        appSwitches().useOldColorPalette = false;
        resetPalettes();
    }

    // The shown wheel of the page; none while the page is turned away.
    static SoundboardControlWheelView* shownWheel(int page)
    {
        for (SoundboardControlWheelView* wheel : shownWidgets<SoundboardControlWheelView>()) {
            const bool sounds
                = wheel->findChild<QWidget*>(QStringLiteral("sound_button_outer_north_key")) != nullptr;
            if (sounds == (page == 1) && !wheel->visibleRegion().isEmpty()) {
                return wheel;
            }
        }
        return nullptr;
    }

    // The corner button of the shown page with the key.
    static PopupButton* shownCorner(const char* key)
    {
        for (PopupButton* button : shownWidgets<PopupButton>()) {
            if (button->objectName() == QLatin1String(key) && !button->visibleRegion().isEmpty()) {
                return button;
            }
        }
        return nullptr;
    }
};

// The sample board (two locations and three sounds named, the other slots empty) in a window shrunk
// to the program's minimum, both pages, in and out of edit mode, in both palettes: every label
// whole, and alike sectors, whichever way they read, alike. The wheels go to the gallery.
TEST_F(WheelLabelsAppTest, AlikeSectorsShowAlikeWholeLabelsInTheSmallestWindow)
{
    for (const bool legacy : { false, true }) {
        AppHarness::Options options;
        options.profileFolder
            = m_kept.filePath(legacy ? QStringLiteral("legacy") : QStringLiteral("standard"));
        options.dbKey = QByteArray(32, '\x5a');
        options.withBannerHost = false;
        ASSERT_TRUE(prepareSampleProfile(*options.profileFolder, *options.dbKey));
        replaceHarness(options).startUp();
        harness().network().online = false;
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        // Opened larger, as on a desktop, and shrunk by the person: a board built at the smallest
        // size gets a larger wheel.
        window.resize(1000, 760);
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << shownTexts();
        loadFirstPreset();
        window.resize(DesktopWindow::kMinimumSize);
        harness().settle();
        ASSERT_EQ(window.size(), DesktopWindow::kMinimumSize);

        for (const bool edit : { false, true }) {
            if (edit) {
                tap(shownCorner(SoundboardControlPanelLayoutView::kEditButtonKey));
                ASSERT_TRUE(runUntil([] {
                    return shownCorner(SoundboardControlPanelLayoutView::kCancelButtonKey) != nullptr;
                }));
            }
            for (const int page : { 0, 1 }) {
                const QList<SoundboardControlPanelContainerView*> panels
                    = shownWidgets<SoundboardControlPanelContainerView>();
                ASSERT_EQ(panels.size(), 1);
                panels.first()->tabBar()->tabBar()->changeToPage(page);
                ASSERT_TRUE(runUntil([page] { return shownWheel(page) != nullptr; })) << page;
                SoundboardControlWheelView& wheel = *shownWheel(page);
                const std::string where = (legacy ? "legacy " : "") + std::string(edit ? "edit " : "")
                    + (page == 0 ? "locations" : "sounds") + ", wheel " + std::to_string(wheel.width())
                    + " px";
                expectWheelLabelsWholeAndAlike(wheel, where);
                if (!edit) {
                    saveToGallery(wheel.grab().toImage(),
                        QStringLiteral("wheel_labels_program_%1_360x560%2")
                            .arg(page == 0 ? QStringLiteral("locations") : QStringLiteral("sounds"),
                                legacy ? QStringLiteral("_legacy") : QString()));
                }
            }
        }
        closeProgram();
        EXPECT_EQ(errorLines(), QStringList());
    }
}

} // namespace
} // namespace sonorell::tests
