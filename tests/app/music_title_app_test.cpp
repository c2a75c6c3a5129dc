// The music title of the transport bar in the running program, as a person sees it: it follows
// the transport and the preset the board was built for.
#include "app_program_walk.h"

#include "common/blocs/audio_service/audio_service_bloc.h"
#include "common/widgets/indicators/editable_extended_text.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "features/soundboard/view/music_info_display.h"
#include "features/soundboard/view/soundboard_control_panel_container_view.h"
#include "features/soundboard/view/scene_list/scene_list_editor.h"
#include "support/gui/widget_render.h"
#include "support/sample_catalogue.h"

namespace sonorell::tests {
namespace {

class MusicTitleAppTest : public AppProgramWalk {
protected:
    static QString shownTitle()
    {
        const QList<MusicInfoDisplay*> displays = shownWidgets<MusicInfoDisplay>();
        return displays.size() == 1 ? displays.first()->content().text : QStringLiteral("<no single title>");
    }

    // The factory preset copied from the scene list as the steps do it: "+", "Yes" to the
    // copy, "Save" in the preset dialog, "Save" in the scene dialog.
    void copyFromTheSceneList()
    {
        openSceneList();
        copyInTheSceneList();
    }
};

// Copying the factory preset from the scene list ("+", "Yes", "Save", "Save") while it plays makes
// the copy the current preset and the board goes on playing: the play button, the title and the
// media session keep playing, and the title names the copy. "Pause" then stops all of them.
TEST_F(MusicTitleAppTest, ACopyFromTheSceneListGoesOnPlayingUnderTheCopysName)
{
    startOnSampleProfile();
    loadFirstPreset();
    playFirstLocation();
    ASSERT_TRUE(runUntil([] { return shownTitle().startsWith(QStringLiteral("Now Playing: ")); }))
        << shownTitle().toStdString();
    const QString harbour = QStringLiteral(" - Preset: ") + QLatin1String(SampleCatalogue::kHarbour);
    EXPECT_TRUE(shownTitle().endsWith(harbour)) << shownTitle().toStdString();

    copyFromTheSceneList();

    const auto audio = harness().get<AudioServiceBloc>();
    const auto playingEverywhere = [&audio](bool playing) {
        const QList<PlaybackControlsPlayButton*> play = shownWidgets<PlaybackControlsPlayButton>();
        return play.size() == 1 && play.first()->isPlaying() == playing && !shownLocations().isEmpty()
            && (shownLocations().first()->playbackState().state() == KesaPlaybackState::playing) == playing
            && std::holds_alternative<AudioServicePlayingState>(audio->state()) == playing
            && shownTitle().startsWith(QStringLiteral("Now Playing: ")) == playing;
    };
    // The board plays on, and the title names the copy.
    ASSERT_TRUE(runUntil([&] { return playingEverywhere(true) && !shownTitle().endsWith(harbour); }))
        << shownTitle().toStdString();
    EXPECT_TRUE(runUntil([] { return shownTitle().contains(QStringLiteral(" - Preset: ")); }))
        << shownTitle().toStdString();
    // The scene list opened over the board stays with it, on the copy.
    const QList<SceneListEditor*> editors = shownWidgets<SceneListEditor>();
    ASSERT_EQ(editors.size(), 1);
    EXPECT_TRUE(showsText(QStringLiteral("(User Preset)"))) << shownTexts();
    for (ButtonBase* button : editors.first()->findChildren<ButtonBase*>()) {
        if (button->objectName() == QLatin1String("exit_scene_button_key")) {
            tap(button);
        }
    }
    ASSERT_TRUE(runUntil([] { return shownWidgets<SceneListEditor>().isEmpty(); }));

    // One press pauses all of it.
    QTest::mouseClick(shownWidgets<PlaybackControlsPlayButton>().first(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return playingEverywhere(false); })) << shownTitle().toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

// The board's title and the control panel's two tab titles from the largest window to the smallest
// the window allows, and back: each in the style and size its window's class gives it, and the
// board's title never too small to read.
TEST_F(MusicTitleAppTest, TheTitlesReadAtEveryWindowSize)
{
    startOnSampleProfile();
    loadFirstPreset();
    const struct {
        QSize window;
        QFont::Style titleStyle;
        int titlePixels;
        int tabPixels;
    } sizes[] = {
        // Standard height: the title leans, at 1.65 % of the height; the tabs are regular.
        { { 1000, 1000 }, QFont::StyleItalic, 17, 18 },
        // A tablet's window: the title stands at 18, the tabs at 32.
        { { 1000, 1040 }, QFont::StyleNormal, 18, 32 },
        // Small windows: 1.3 % of the height would be 8 and 7 px.
        { { 800, 600 }, QFont::StyleNormal, 12, 14 },
        { { 360, 560 }, QFont::StyleNormal, 12, 14 },
        { { 1000, 1000 }, QFont::StyleItalic, 17, 18 },
    };
    for (const auto& size : sizes) {
        const QString name = QStringLiteral("%1x%2").arg(size.window.width()).arg(size.window.height());
        SCOPED_TRACE(name.toStdString());
        window.resize(size.window);
        harness().advance(std::chrono::milliseconds(500));
        harness().settle();
        const QList<MusicInfoDisplay*> titles = shownWidgets<MusicInfoDisplay>();
        ASSERT_EQ(titles.size(), 1);
        const QFont title = titles.first()->textFont();
        EXPECT_EQ(title.style(), size.titleStyle);
        EXPECT_EQ(title.pixelSize(), size.titlePixels);
        EXPECT_LE(QFontMetrics(title).height(), titles.first()->height());

        // The board keeps a second control panel for the other layout, hidden behind the first.
        QList<ControlPanelTabBar*> bars;
        for (ControlPanelTabBar* bar : shownWidgets<ControlPanelTabBar>()) {
            if (!bar->visibleRegion().isEmpty()) {
                bars << bar;
            }
        }
        ASSERT_EQ(bars.size(), 1);
        EXPECT_EQ(bars.first()->tabBar()->labelFont().pixelSize(), size.tabPixels);
        EXPECT_EQ(bars.first()->secondTitle()->label()->font().pixelSize(), size.tabPixels);
        saveToGalleryInBothPalettes(window, QStringLiteral("app_board_titles_") + name);
    }
}

} // namespace
} // namespace sonorell::tests
