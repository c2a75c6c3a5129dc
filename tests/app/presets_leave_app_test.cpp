// Leaving a preset list in any way but Load puts the highlight back on the preset that plays,
// through the whole program on the sample profile: what reads the highlight afterwards (the scene
// list's copy among them) takes the preset on the board.
#include "app_program_walk.h"

#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/gui/widget_render.h"
#include "support/sample_catalogue.h"

#include <QRegularExpression>
#include <QSet>

namespace sonorell::tests {
namespace {

enum class WayIn { universeTile, presetRow };
enum class WayOut { escape, tapOutside, backButton };

struct LeaveCase {
    const char* name;
    WayIn in;
    WayOut out;
};

class PresetsLeaveAppTest : public AppProgramWalk, public ::testing::WithParamInterface<LeaveCase> {
protected:
    std::optional<Preset> playing()
    {
        const auto* selected
            = std::get_if<SelectionManagerSelectedState>(&harness().get<SelectionManagerBloc>()->state());
        return selected ? std::optional<Preset>(selected->preset) : std::nullopt;
    }

    // Watch loaded from the universe start-up form, its first location playing.
    void playWatch()
    {
        ASSERT_NO_FATAL_FAILURE(loadPreset(QLatin1String(SampleCatalogue::kWatch)));
        playFirstLocation();
        ASSERT_TRUE(playing());
        ASSERT_EQ(playing()->data().defaultDisplayName(), QLatin1String(SampleCatalogue::kWatch));
    }

    // The preset's location and sound buttons, as "<code>@<index>". A copy takes every global
    // ambience of its universe, so those are left out.
    static std::string buttons(const Preset& preset)
    {
        QStringList shown;
        const auto add = [&shown](const auto& configs) {
            for (const auto& config : configs) {
                shown << config.aliasProductionCode() + QLatin1Char('@')
                        + QString::number(config.buttonIndex());
            }
        };
        add(preset.data().locals());
        add(preset.data().sounds());
        return shown.join(QStringLiteral(", ")).toStdString();
    }

    // The engine pages of the playbacks the log lines started.
    static QSet<QString> startedPages(const QStringList& lines)
    {
        static const QRegularExpression started(QStringLiteral("of page '([^']+)' on stack \\d+ started"));
        QSet<QString> pages;
        for (const QString& line : lines) {
            if (const QRegularExpressionMatch match = started.match(line); match.hasMatch()) {
                pages.insert(match.captured(1));
            }
        }
        return pages;
    }

    SoundboardScaffold* scaffold() const { return SoundboardScaffold::current(); }

    void openDrawer()
    {
        tap(scaffold()->menuButton()->body());
        ASSERT_TRUE(runUntil([this] {
            const auto* drawer = scaffold()->findChild<QWidget*>(QStringLiteral("soundboard_drawer"));
            return scaffold()->isDrawerOpen() && drawer && drawer->x() == 0;
        }));
    }

    // The drawer's way to a list highlighting another preset than the one playing: a universe
    // tile highlights the universe's first preset, the Preset row's list a tap on it.
    void openListOnHarbour(WayIn in)
    {
        openDrawer();
        if (in == WayIn::universeTile) {
            ASSERT_TRUE(click(QStringLiteral("Universe"))) << shownTexts();
            ASSERT_TRUE(runUntil([] { return !listedUniverses().isEmpty(); })) << shownTexts();
            QTest::mouseClick(shownWidgets<UniverseTile>().first(), Qt::LeftButton);
            ASSERT_TRUE(runUntil([] { return shownPresetList() != nullptr; })) << shownTexts();
        } else {
            ASSERT_TRUE(click(QStringLiteral("Preset"))) << shownTexts();
            highlightPreset(QLatin1String(SampleCatalogue::kHarbour));
        }
        ASSERT_TRUE(runUntil([this] {
            return highlightedPreset() == QLatin1String(SampleCatalogue::kHarbour);
        })) << highlightedPreset().toStdString();
    }

    void leave(WayOut out)
    {
        ScenePresetScreen* list = shownPresetList();
        ASSERT_NE(list, nullptr);
        switch (out) {
        case WayOut::escape: {
            // As the desktop delivers it: to what has the focus in the window.
            QWidget* focused = window.focusWidget();
            QTest::keyClick(focused ? focused : list, Qt::Key_Escape);
            break;
        }
        case WayOut::tapOutside:
            tapBarrier(ModalRoute::of(list));
            break;
        case WayOut::backButton:
            QTest::mouseClick(list, Qt::BackButton, {}, QPoint(list->width() / 2, 4));
            break;
        }
        harness().settle();
        ASSERT_TRUE(runUntil([] { return shownWidgets<ScenePresetScreen>().isEmpty(); }))
            << "the list stays open: " << shownTexts();
    }

    // Closes what the way in left open over the board: the universe dialog, then the drawer.
    void backToTheBoard()
    {
        ModalLayer* layer = window.findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
        for (int i = 0; i < 3 && layer && layer->topRoute(); ++i) {
            tapBarrier(layer->topRoute());
            harness().settle();
        }
        ASSERT_TRUE(!layer || !layer->topRoute()) << shownTexts();
        scaffold()->closeDrawer();
        // Until it has slid out whole.
        ASSERT_TRUE(runUntil([this] {
            const auto* drawer = scaffold()->findChild<QWidget*>(QStringLiteral("soundboard_drawer"));
            return drawer && !drawer->isVisible();
        }));
    }
};

// The universe's list is a page over the whole window, with nothing outside it to tap: the
// mouse's back button stands in for the tap there.
const LeaveCase kCases[] = {
    { "UniverseTileEscape", WayIn::universeTile, WayOut::escape },
    { "UniverseTileBackButton", WayIn::universeTile, WayOut::backButton },
    { "PresetRowEscape", WayIn::presetRow, WayOut::escape },
    { "PresetRowTapOutside", WayIn::presetRow, WayOut::tapOutside },
};

// Watch plays; a list highlights Harbour and is left without Load. Afterwards the highlight is
// Watch again, the scene list is headed by Watch, and its copy is a copy of Watch: the board keeps
// Watch's locations and sounds and starts no page of Harbour's.
TEST_P(PresetsLeaveAppTest, TheHighlightGoesBackToThePresetThatPlays)
{
    const LeaveCase& leaving = GetParam();
    startOnSampleProfile();
    playWatch();
    const Preset watch = *playing();

    openListOnHarbour(leaving.in);
    leave(leaving.out);
    EXPECT_EQ(highlightedPreset(), QLatin1String(SampleCatalogue::kWatch));
    const auto* universe = std::get_if<UniverseSelectedState>(&harness().get<UniverseBloc>()->state());
    ASSERT_NE(universe, nullptr);
    EXPECT_EQ(universe->universe.tag(), QLatin1String(SampleCatalogue::kUniverse));
    backToTheBoard();
    EXPECT_EQ(highlightedPreset(), QLatin1String(SampleCatalogue::kWatch));

    const qsizetype before = errors.capture.lines().size();
    openSceneList();
    EXPECT_TRUE(showsText(QStringLiteral("(Factory Preset)"))) << shownTexts();
    EXPECT_FALSE(showsText(QLatin1String(SampleCatalogue::kHarbour))) << shownTexts();
    saveToGalleryInBothPalettes(
        window, QStringLiteral("presets_leave_scene_list_") + QLatin1String(leaving.name));
    copyInTheSceneList();
    const QString copyName = QLatin1String(SampleCatalogue::kWatch) + QStringLiteral(" #1");
    ASSERT_TRUE(runUntil([this, &copyName] {
        return playing() && playing()->data().defaultDisplayName() == copyName;
    })) << (playing() ? playing()->data().defaultDisplayName().toStdString() : std::string("nothing"));
    harness().advance(std::chrono::seconds(3));
    harness().settle();

    EXPECT_EQ(buttons(*playing()), buttons(watch));
    // The board goes on with what played: no page starts that did not play before.
    const QStringList lines = errors.capture.lines();
    const QSet<QString> since = startedPages(lines.mid(before));
    EXPECT_TRUE(startedPages(lines.mid(0, before)).contains(since))
        << QStringList(since.begin(), since.end()).join(u' ').toStdString();
    closeProgram();
    EXPECT_EQ(errorLines(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Ways, PresetsLeaveAppTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sonorell::tests
