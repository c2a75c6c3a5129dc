// The wheel's labels in the running program at its smallest window, as a person sees them after
// shrinking the window: the wheel at the size the program gives it there, not a test harness's;
// and the whole board after the window is resized, against boards built at the new size.
#include "app_program_walk.h"

#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/popup_button.h"
#include "common/widgets/desktop_window/desktop_window.h"
#include "common/widgets/tabs/my_tab_bar.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "features/soundboard/view/sector_button.h"
#include "features/soundboard/view/soundboard_control_panel_container_view.h"
#include "features/soundboard/view/soundboard_control_panel_view.h"
#include "features/soundboard/view/soundboard_control_wheel_view.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/gui/wheel_labels.h"
#include "support/palette_reset.h"

#include <QMap>

#include <functional>
#include <string>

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

    // Each shown widget of the board where it lies in the window, named by its path from the
    // board's scaffold (class, name and place among its like siblings), and each sector's label
    // lines as drawn: what a board laid out for its window shows.
    static QMap<QString, QString> boardLayout()
    {
        QMap<QString, QString> layout;
        const QList<SoundboardScaffold*> scaffolds = shownWidgets<SoundboardScaffold>();
        if (scaffolds.size() != 1) {
            return layout;
        }
        QWidget* root = scaffolds.first();
        const std::function<void(QWidget*, const QString&)> walk = [&](QWidget* widget, const QString& path) {
            QMap<QString, int> seen;
            for (QObject* object : widget->children()) {
                auto* child = qobject_cast<QWidget*>(object);
                if (child == nullptr || !child->isVisible()) {
                    continue;
                }
                const QString name
                    = QString::fromLatin1(child->metaObject()->className()) + '#' + child->objectName();
                const QString at = path + '/' + name + '[' + QString::number(seen[name]++) + ']';
                const QRect box(child->mapTo(root->window(), QPoint(0, 0)), child->size());
                QString shown = QStringLiteral("%1,%2 %3x%4")
                                    .arg(box.x())
                                    .arg(box.y())
                                    .arg(box.width())
                                    .arg(box.height());
                if (const auto* sector = qobject_cast<SectorButton*>(child)) {
                    for (const ArcLine& line : sector->labelLines()) {
                        shown += QStringLiteral(" '%1' at %2").arg(line.text).arg(line.radius, 0, 'f', 2);
                    }
                }
                layout.insert(at, shown);
                walk(child, at);
            }
        };
        walk(root, QString());
        return layout;
    }

    // The places where a layout differs from the expected one, one line each, named by the last
    // two steps of their paths.
    static std::string layoutDifferences(
        const QMap<QString, QString>& shown, const QMap<QString, QString>& expected)
    {
        const auto named
            = [](const QString& path) { return path.section(QLatin1Char('/'), -2).toStdString(); };
        std::string lines;
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
            const QString now = shown.value(it.key(), QStringLiteral("(not shown)"));
            if (now != it.value()) {
                lines += "\n  " + named(it.key()) + ": " + now.toStdString()
                    + " where a board built there has " + it.value().toStdString();
            }
        }
        for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
            if (!expected.contains(it.key())) {
                lines += "\n  " + named(it.key()) + ": " + it.value().toStdString()
                    + " where a board built there shows none";
            }
        }
        return lines;
    }

    // The sizes a person notices first: both wheels, the tab bar and the transport bar.
    static std::string measures()
    {
        std::string text;
        for (const int page : { 0, 1 }) {
            for (SoundboardControlWheelView* wheel : shownWidgets<SoundboardControlWheelView>()) {
                const bool sounds
                    = wheel->findChild<QWidget*>(QStringLiteral("sound_button_outer_north_key")) != nullptr;
                if (sounds == (page == 1)) {
                    text += (page == 0 ? "locations wheel " : ", sounds wheel ")
                        + std::to_string(wheel->width());
                }
            }
        }
        for (const ControlPanelTabBar* bar : shownWidgets<ControlPanelTabBar>()) {
            text += ", tab bar " + std::to_string(bar->height());
        }
        for (const QWidget* bar : shownWidgets<PlaybackControlsView>()) {
            text += ", transport bar " + std::to_string(bar->parentWidget()->height());
        }
        return text;
    }

    // The sample board loaded in a window of the size, in the palette, on a profile of its own.
    void loadBoardAt(QSize size, bool legacy, const QString& profile)
    {
        AppHarness::Options options;
        options.profileFolder = m_kept.filePath(profile);
        options.dbKey = QByteArray(32, '\x5a');
        options.withBannerHost = false;
        ASSERT_TRUE(prepareSampleProfile(*options.profileFolder, *options.dbKey));
        replaceHarness(options).startUp();
        harness().network().online = false;
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        window.resize(size);
        startProgram();
        ASSERT_TRUE(click(QStringLiteral("Continue"))) << shownTexts();
        loadFirstPreset();
        ASSERT_EQ(window.size(), size);
    }

    // The window made the size, as a person drags its edge, and the board given its time.
    void resizeWindow(QSize size)
    {
        window.resize(size);
        harness().settle();
        ASSERT_TRUE(runUntil([] { return true; }));
        ASSERT_EQ(window.size(), size);
    }

    // Both wheels, out of edit mode and then in it, each checked for whole and alike labels; the
    // wheels out of edit mode are handed to `shown` as well.
    void expectWholeLabelsOnEveryWheel(
        const std::string& where, const std::function<void(SoundboardControlWheelView&, int)>& shown = {})
    {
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
                expectWheelLabelsWholeAndAlike(wheel,
                    where + (edit ? " edit " : " ") + (page == 0 ? "locations" : "sounds") + ", wheel "
                        + std::to_string(wheel.width()) + " px");
                if (!edit && shown) {
                    shown(wheel, page);
                }
            }
        }
    }
};

// The sample board (two locations and three sounds named, the other slots empty) in a window shrunk
// to the program's minimum, both pages, in and out of edit mode, in both palettes: every label
// whole, and alike sectors, whichever way they read, alike. The wheels go to the gallery.
TEST_F(WheelLabelsAppTest, AlikeSectorsShowAlikeWholeLabelsInTheSmallestWindow)
{
    for (const bool legacy : { false, true }) {
        // Opened larger, as on a desktop, and shrunk by the person.
        loadBoardAt(QSize(1000, 760), legacy, legacy ? QStringLiteral("legacy") : QStringLiteral("standard"));
        resizeWindow(DesktopWindow::kMinimumSize);
        expectWholeLabelsOnEveryWheel(
            legacy ? "legacy" : "standard", [legacy](SoundboardControlWheelView& wheel, int page) {
                saveToGallery(wheel.grab().toImage(),
                    QStringLiteral("wheel_labels_program_%1_360x560%2")
                        .arg(page == 0 ? QStringLiteral("locations") : QStringLiteral("sounds"),
                            legacy ? QStringLiteral("_legacy") : QString()));
            });
        closeProgram();
        EXPECT_EQ(errorLines(), QStringList());
    }
}

// The program opens at its default size on a 1920 by 1080 screen (1000 by 1055) and the person
// loads the board there, then makes the window as small as it goes, and large again: at each size
// the board lies as one built at that size (the wheels, the tab bar, the transport bar, every
// control and every label line), and the small window's labels are whole and alike. On the way,
// windows of the standard layout as high as the default one and lower, whose fonts and pills
// differ while the board's width stays. The smallest window's boards, built there and shrunk,
// go to the gallery in both palettes.
TEST_F(WheelLabelsAppTest, ABoardResizedAfterItIsBuiltLiesAsOneBuiltAtTheNewSize)
{
    const QSize opening(1000, 1055);
    const QSize smallest = DesktopWindow::kMinimumSize;
    for (const bool legacy : { false, true }) {
        const QString palette = legacy ? QStringLiteral("_legacy") : QString();
        const QList<QSize> sizes = legacy ? QList<QSize> { smallest }
                                          : QList<QSize> { smallest, QSize(1000, 760), QSize(800, 1000) };
        QList<QMap<QString, QString>> built;
        QList<std::string> builtMeasures;
        for (const QSize size : sizes) {
            loadBoardAt(size, legacy,
                QStringLiteral("built_%1x%2%3").arg(size.width()).arg(size.height()).arg(palette));
            built << boardLayout();
            builtMeasures << measures();
            ASSERT_FALSE(built.last().isEmpty());
            if (size == smallest) {
                saveToGallery(window.grab().toImage(), QStringLiteral("board_built_360x560") + palette);
            }
            closeProgram();
        }

        loadBoardAt(opening, legacy, QStringLiteral("opened") + palette);
        const QMap<QString, QString> builtLarge = boardLayout();
        const std::string builtLargeMeasures = measures();
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            resizeWindow(sizes[i]);
            const std::string where = (legacy ? "legacy, " : "") + std::to_string(sizes[i].width()) + "x"
                + std::to_string(sizes[i].height());
            EXPECT_EQ(measures(), builtMeasures[i]) << where;
            EXPECT_EQ(layoutDifferences(boardLayout(), built[i]), "") << where;
            if (sizes[i] == smallest) {
                saveToGallery(window.grab().toImage(),
                    QStringLiteral("board_shrunk_from_1000x1055_to_360x560") + palette);
            }
        }
        resizeWindow(opening);
        EXPECT_EQ(measures(), builtLargeMeasures) << (legacy ? "legacy " : "") << "grown again";
        EXPECT_EQ(layoutDifferences(boardLayout(), builtLarge), "")
            << (legacy ? "legacy " : "") << "grown again";

        resizeWindow(smallest);
        expectWholeLabelsOnEveryWheel(
            std::string(legacy ? "legacy" : "standard") + ", shrunk from 1000x1055");
        closeProgram();
        EXPECT_EQ(errorLines(), QStringList());
    }
}

} // namespace
} // namespace sonorell::tests
