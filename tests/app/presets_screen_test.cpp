/*
 * Drives the presets screen inside a started program, from taps on its widgets to their effect on
 * the database, the user preset folder and the soundboard's selection. Two things are tracked
 * apart throughout: the highlight, which is the preset holder's state, and the loaded preset,
 * which is the selection manager's. The fixture stores six presets in two universes, and most
 * tests select a universe, load a preset and only then open the screen. Bloc events and timers run
 * on the harness's virtual time, so an action must be followed by a settle or an advance before
 * its result is read. Some tests also save pictures to a gallery, in both palettes.
 */
#include "support/app_harness.h"
#include "support/developer_mode.h"
#include "support/log_capture.h"
#include "support/offscreen_render.h"
#include "support/recording_file_picker.h"
#include "support/palette_reset.h"
#include "support/gui/widget_render.h"
#include "support/qt_message_capture.h"
#include "support/recording_url_opener.h"
#include "support/usage_recorder.h"
#include "widgets/dialogs/dialog_test_support.h"

#include "common/blocs/category/category_bloc.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/preset_data/document_preset_data_data_provider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/repositories/preset/preset_metadata_repository.h"
#include "common/repositories/universe/i_universe_repository.h"
#include "common/utils/task_utils.h"
#include "common/constants/main_colors.h"
#include "core/startup/miscellaneous_startup.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/text_button_base.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/dialogs/preset_name_editor.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "features/drawer/view/create_preset/create_preset_screen.h"
#include "features/drawer/view/create_preset/create_preset_tab_panel.h"
#include "features/drawer/view/presets/expansion_list.h"
#include "features/drawer/view/presets/expansion_subtitle.h"
#include "features/drawer/view/presets/expansion_title.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "platform/i_file_revealer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace sonorell;
using sonorell::tests::drainDialogEvents;
using sonorell::tests::labelled;
using sonorell::tests::tap;

namespace {

// Stands in for the system's file revealer: it notes each path and reports the folder as opened,
// so a test can check which file the screen asked for without any window of the system appearing.
class RecordingRevealer : public IFileRevealer {
public:
    // The path is taken by value because this is a coroutine: the parameter then lives in the
    // coroutine's own frame, not in the caller's expression.
    QCoro::Task<UrlOpening> reveal(QString filePath) override
    {
        revealed << filePath;
        co_return UrlOpening::opened;
    }
    QStringList revealed;
};

// Pads the number with zeros to twelve digits, so 3 ends the id in 000000000003. Tests name
// presets by these small numbers, and the same text is the database key and the base name of the
// preset file.
QString presetId(int n)
{
    return QStringLiteral("00000000-0000-1000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// A preset without content of its own: loading it on the engine loads nothing.
PresetData presetData(int n, const QString& name, const QString& universe, const QString& category)
{
    // Category and universe are carried as tags in the preset's data, not as fields of their own.
    // For preset 4 they read category=user, universe=Sea and aliasProductionCode=PRE-4.
    return PresetData({ .id = UuidValue(presetId(n)),
        .defaultSituation = QStringLiteral("relaxed"),
        .defaultDisplayName = name,
        .tags = { QStringLiteral("category=") + category, QStringLiteral("universe=") + universe,
            QStringLiteral("aliasProductionCode=PRE-") + QString::number(n) } });
}

// What the window shows in that area, read back from the screen: the widgets' own painting, with
// their effects, as a person sees it.
QImage shownOn(QWidget& window, const QRect& area)
{
    // The area is in the window's own coordinates. On a scaled display the image may hold more
    // pixels than the area has units, so counts taken from it should only be compared with counts
    // of the same area.
    return window.screen()
        ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// The pixels that stand out from the area's top-left corner: what an icon draws over the plain
// surface around it.
int inkOf(const QImage& image)
{
    // The corner pixel is taken as the background, so the area must begin on plain surface. If an
    // icon covered that corner, the count would be of the surface instead of the icon.
    const QColor ground = image.pixelColor(0, 0);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The distance is the largest of the three channel differences, and only more than 40
            // counts. Over a ground of 30, 30, 30 a pixel of 60, 75, 30 differs by 45 and is ink,
            // while one of 60, 70, 30 differs by exactly 40 and is not. This keeps faint shading
            // out of the count.
            const int difference = std::max({ std::abs(pixel.red() - ground.red()),
                std::abs(pixel.green() - ground.green()), std::abs(pixel.blue() - ground.blue()) });
            ink += difference > 40 ? 1 : 0;
        }
    }
    return ink;
}

// The program after its start-up with presets of two universes in the encrypted database and the
// user preset folder: "Sea" with factory and user presets (one user preset with its category
// written in lower case), "Void" with user presets only. The screen runs on the root scope's
// holders, the selection manager loading onto the engine stand-in.
class ScenePresetScreenTest : public ::testing::Test {
protected:
    // The order matters: start-up comes before the first write to the database, the universes and
    // factory presets are stored before the root scope is built, and the user presets follow
    // through the root scope's own repository.
    void SetUp() override
    {
        harness.startUp();
        DbUniverseDataProvider universes;
        for (const QString& tag : { QStringLiteral("Sea"), QStringLiteral("Void") }) {
            // The ids are built from the tag in lower case, u-sea and u-void. A test that deletes
            // a universe relies on that spelling.
            waitForTask(universes.create(QStringLiteral("u-") + tag.toLower(),
                Universe({ .id = UuidValue(QStringLiteral("u-") + tag.toLower()),
                    .tagsAsStrings = QStringList { QStringLiteral("universe=") + tag },
                    .defaultDisplayName = tag })));
        }
        // Factory presets are written as database records only, past the repository, so they have
        // no file in the user preset folder.
        DbPresetDataDataprovider records;
        for (const PresetData& data :
            { presetData(1, QStringLiteral("Harbour"), QStringLiteral("Sea"), QStringLiteral("Factory")),
                presetData(2, QStringLiteral("abyss"), QStringLiteral("Sea"), QStringLiteral("Factory")) }) {
            waitForTask(records.create(data.uuid().uuid(), data));
        }
        harness.buildRoot();
        presetRepository = harness.get<PresetMetadataRepository>();
        for (const PresetData& data :
            { presetData(3, QStringLiteral("Forest"), QStringLiteral("Sea"), QStringLiteral("User")),
                presetData(4, QStringLiteral("Tavern"), QStringLiteral("Sea"), QStringLiteral("user")),
                presetData(5, QStringLiteral("Cave"), QStringLiteral("Void"), QStringLiteral("User")),
                presetData(6, QStringLiteral("Crypt"), QStringLiteral("Void"), QStringLiteral("User")) }) {
            // User presets go through the repository, which gives them a file next to their
            // record. The tests on deleting and revealing look for that file.
            waitForTask(presetRepository->addPreset(Preset(data)));
        }
        universeBloc = harness.get<UniverseBloc>();
        presetBloc = harness.get<PresetBloc>();
        selection = harness.get<SelectionManagerBloc>();
        // Only selected states are noted, one entry for each, so selecting the same preset again
        // adds its name again. Tests compare the whole list to prove that exactly one load, or
        // none, took place.
        m_loads = selection->listen([this](const SelectionManagerStates& state) {
            if (const auto* selected = std::get_if<SelectionManagerSelectedState>(&state)) {
                loads << selected->preset.data().defaultDisplayName();
            }
        });
        UsageTracker::instance().registerApplication(usage);
        m_developer = true;
        harness.settle();
    }

    void TearDown() override
    {
        // Dialogs are closed from the top down, with the events drained after each one so that its
        // closing is carried out before the next is looked up.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
        // The listener captures this fixture and writes to its list, so it is cancelled before the
        // harness stops the blocs it listens to.
        m_loads.cancel();
        harness.stop();
    }

    // Makes the universe with this tag the current one, as browsing to it would. It does not touch
    // the soundboard: the loaded preset stays as it was until a test calls load.
    void selectUniverse(const QString& tag)
    {
        for (const Universe& stored : *harness.get<IUniverseRepository>()->universes()) {
            if (stored.tag() == tag) {
                universeBloc->add(UniverseSelectEvent(stored));
                harness.settle();
                return;
            }
        }
        // FAIL only leaves this function. The calling test goes on, with the universe that was
        // selected before.
        FAIL() << "no universe " << tag.toStdString();
    }

    // A preset of the preset holder's list.
    Preset listed(int n) const
    {
        for (const Preset& preset : *presetRepository->presets()) {
            if (preset.data().uuid().uuid() == presetId(n)) {
                return preset;
            }
        }
        // A gtest assertion that returns cannot be used in a function with a result, so a missing
        // preset is reported by an exception, which ends the test as failed.
        throw std::logic_error("not listed");
    }

    // The soundboard plays that preset of the selected universe, highlighted.
    void load(int n)
    {
        // The preset must belong to the universe selected at the moment, so selectUniverse comes
        // first. The copy is taken once and serves both the load and the highlight.
        const Preset preset = listed(n);
        selection->add(SelectionManagerSelectEvent(*preset.storedUniverse(), preset, false));
        // The selection manager waits on virtual time.
        for (int i = 0; i < 50 && !isLoaded(n); ++i) {
            // Steps of 100 ms, at most 50 of them, give the load up to five seconds of virtual
            // time. The loop stops as soon as the preset is in, so later timing checks start from
            // a short wait.
            harness.advance(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(isLoaded(n));
        // Loading and highlighting are separate events to separate blocs. Without this one the
        // screen could open with a highlight that differs from the loaded preset, and its button
        // would not read Reload.
        presetBloc->add(PresetSelectEvent(preset));
        harness.settle();
        // Cleared last, so that the list holds only what the screen itself causes from here on.
        loads.clear();
    }

    // False in every state but the selected one, so a load still under way does not count as done.
    bool isLoaded(int n) const
    {
        const auto* selected = std::get_if<SelectionManagerSelectedState>(&selection->state());
        return selected && selected->preset.data().uuid().uuid() == presetId(n);
    }

    // Preset 3 is Forest and 4 is Tavern, both user presets of this universe. Tests pick the one
    // whose highlight or deletion they want to tell apart from the loaded one.
    void selectSea(int loaded = 3)
    {
        selectUniverse(QStringLiteral("Sea"));
        load(loaded);
    }

    // Lets the selection manager finish what the screen asked for.
    void settleLoads()
    {
        // Always runs the full two seconds of virtual time, unlike load, which stops early. Tests
        // also use it to show that nothing was loaded, and for that there is no state to wait for.
        for (int i = 0; i < 20; ++i) {
            harness.advance(std::chrono::milliseconds(100));
        }
    }

    // With the system's revealer, which opens the file's folder through the harness's URL opener
    // where no file manager answers on the bus, when `systemRevealer`.
    ScenePresetScreen* openScreen(bool systemRevealer = false)
    {
        std::shared_ptr<AppScope> scope = harness.childScope();
        if (!systemRevealer) {
            scope->provide<IFileRevealer>(revealer);
        }
        scope->provide<IFilePicker>(picker);
        // The task is started without waiting for it. The screen is then reached through the top
        // route, and the counter shows whether the screen reported a load.
        startDetached(ScenePresetScreen::open(&window.host, scope, [this] { ++loadedCalls; }));
        drainDialogEvents();
        harness.settle();
        // Gives nullptr when the top route holds some other widget. The pointer is good only while
        // the screen is open, so each reopening needs a new one.
        return qobject_cast<ScenePresetScreen*>(window.top()->content());
    }

    bool screenOpen()
    {
        // The count is checked first, since without a route there is no top to ask. Only the top
        // route is looked at, so the answer is also false while another dialog covers the screen.
        return window.layer()->routeCount() > 0 && qobject_cast<ScenePresetScreen*>(window.top()->content());
    }

    // Looks the row up afresh by its exact name, over all groups. The result is nullptr when no
    // row has that name, so a caller that uses it directly must name a listed preset. Tests call
    // it again after a highlight or a rename instead of keeping an old pointer.
    static ExpansionSubtitle* row(ScenePresetScreen& screen, const QString& title)
    {
        for (ExpansionTitle* group : screen.list()->groups()) {
            for (ExpansionSubtitle* subtitle : group->rows()) {
                if (subtitle->viewModel().title == title) {
                    return subtitle;
                }
            }
        }
        return nullptr;
    }

    // Highlights a row by a tap on its name.
    void highlight(ScenePresetScreen& screen, const QString& title)
    {
        ExpansionSubtitle* subtitle = row(screen, title);
        ASSERT_NE(subtitle, nullptr) << title.toStdString();
        QTest::mouseClick(subtitle->titleView(), Qt::LeftButton);
        harness.settle();
    }

    // Read from the preset holder, not from the widgets, so it also works after the screen has
    // closed. An empty name means that no preset is selected.
    QString highlighted() const
    {
        const auto* selected = std::get_if<PresetSelectedState>(&presetBloc->state());
        return selected ? selected->preset.data().defaultDisplayName() : QString();
    }

    QStringList names() const
    {
        QStringList kept;
        // A new provider reads the records back from the database, so the list shows what was
        // really stored and not what a holder keeps in memory. It covers both universes.
        for (const PresetData& data : waitForTask(DbPresetDataDataprovider().getAllPresets())) {
            kept << data.defaultDisplayName();
        }
        // This sort is case-sensitive, which puts capitals first: abyss comes after Harbour here,
        // although the screen lists it before.
        kept.sort();
        return kept;
    }

    // Builds the path by the rule for user presets, root folder, id and extension, whether or not
    // such a file exists. Deletion tests need it for files that are gone.
    QString presetFile(int n) const
    {
        return harness.get<IUserPresetFileManager>()->rootPath() + QLatin1Char('/') + presetId(n)
            + QStringLiteral(".srpreset");
    }

    // Confirms the delete dialog now on top.
    void confirm(const QString& action)
    {
        // The dialog must have come up before its button is searched for, otherwise the top route
        // would still be the screen. The wait afterwards covers both the deletion and any load
        // that follows it.
        drainDialogEvents();
        tap(labelled(window.top()->content(), action));
        settleLoads();
    }

    // The selection manager's selections that took the stored play state.
    int keptSnapshots() const { return log.messagesContaining(QStringLiteral("recovered snapshot:")).size(); }

    // Members are destroyed in reverse order, so the log, declared first, outlives the harness and
    // the window and still takes what they write while closing.
    tests::InitialisedLogCapture log { true };
    tests::AppHarness harness;
    tests::DialogWindow window;
    std::shared_ptr<UniverseBloc> universeBloc;
    std::shared_ptr<PresetBloc> presetBloc;
    std::shared_ptr<SelectionManagerBloc> selection;
    std::shared_ptr<PresetMetadataRepository> presetRepository;
    std::shared_ptr<RecordingRevealer> revealer = std::make_shared<RecordingRevealer>();
    // Every file dialog is cancelled.
    std::shared_ptr<tests::RecordingFilePicker> picker = std::make_shared<tests::RecordingFilePicker>();
    std::shared_ptr<sonorell::testing::RecordingApplication> usage
        = std::make_shared<sonorell::testing::RecordingApplication>();
    // The names of the presets the selection manager selected since the test's own load.
    QStringList loads;
    int loadedCalls = 0;

private:
    // Kept as a member because the subscription is needed for as long as the test runs; TearDown
    // cancels it.
    BlocBase::Subscription m_loads;
    tests::DeveloperMode m_developer;
};

TEST_F(ScenePresetScreenTest, ListsTheUniversePresetsByCategory)
{
    // Opened before any universe is selected, which is the only time the fixture is in that state.
    // The text then takes the place of the list.
    ScenePresetScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->listArea(), screen->noUniverseText());
    EXPECT_EQ(screen->noUniverseText()->text(), QStringLiteral("No universe selected."));
    window.top()->close();
    drainDialogEvents();

    selectSea();
    screen = openScreen();
    ASSERT_EQ(screen->listArea(), screen->list());
    const std::vector<ExpansionTitle*>& groups = screen->list()->groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(0)->titleLabel()->text(), QStringLiteral("Factory"));
    EXPECT_EQ(groups.at(0)->objectName(), QStringLiteral("menu_presets_category_button_0_key"));
    EXPECT_EQ(groups.at(1)->titleLabel()->text(), QStringLiteral("User"));
    EXPECT_EQ(groups.at(1)->objectName(), QStringLiteral("menu_presets_category_button_1_key"));
    EXPECT_TRUE(groups.at(0)->isExpanded());
    QStringList factory;
    for (ExpansionSubtitle* subtitle : groups.at(0)->rows()) {
        factory << subtitle->viewModel().title;
    }
    // Sorted in lower case, keyed by their place in the holder's list.
    EXPECT_EQ(factory, (QStringList { QStringLiteral("abyss"), QStringLiteral("Harbour") }));
    // The numbers in the keys follow the holder's order, not the order on screen, so either row
    // may carry 0. Sorting the keys checks that both numbers are used without fixing which row has
    // which.
    QStringList keys { groups.at(0)->rows().at(0)->objectName(), groups.at(0)->rows().at(1)->objectName() };
    keys.sort();
    EXPECT_EQ(keys,
        (QStringList { QStringLiteral("menu_presets_category_preset_button_0_key"),
            QStringLiteral("menu_presets_category_preset_button_1_key") }));
    QStringList users;
    for (ExpansionSubtitle* subtitle : groups.at(1)->rows()) {
        users << subtitle->viewModel().title;
    }
    // "user" is listed with "User", as the group is named.
    EXPECT_EQ(users, (QStringList { QStringLiteral("Forest"), QStringLiteral("Tavern") }));
    EXPECT_TRUE(row(*screen, QStringLiteral("Forest"))->viewModel().isSelected);
    EXPECT_TRUE(row(*screen, QStringLiteral("Harbour"))->viewModel().isFactory);

    highlight(*screen, QStringLiteral("Tavern"));
    EXPECT_EQ(highlighted(), QStringLiteral("Tavern"));
    EXPECT_TRUE(row(*screen, QStringLiteral("Tavern"))->isShowEditIcon());
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("onSelect displayName:Tavern presetId:") + presetId(4))
                     .isEmpty());
}

TEST_F(ScenePresetScreenTest, LoadReadsReloadForTheLoadedPresetAndRestartsItsPlayState)
{
    selectSea();
    ScenePresetScreen* screen = openScreen();
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Reload"));
    // The screen compares the highlight with the loaded preset: moving to Harbour makes it changed
    // and the button reads Load, and moving back to Forest makes it Reload again.
    EXPECT_FALSE(screen->selectionChanged());
    highlight(*screen, QStringLiteral("Harbour"));
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Load"));
    EXPECT_TRUE(screen->selectionChanged());
    highlight(*screen, QStringLiteral("Forest"));
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Reload"));

    // Loading in the set-up may already have logged such lines, so only the difference from this
    // count says something about the reload.
    const int kept = keptSnapshots();
    tap(screen->loadButton());
    settleLoads();
    EXPECT_EQ(loads, QStringList { QStringLiteral("Forest") });
    EXPECT_EQ(keptSnapshots(), kept) << "a reload starts from the preset's defaults";
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_FALSE(screenOpen());
    EXPECT_TRUE(usage->record.contains(QStringLiteral("PresetLoad|Forest")));
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("onLoadSelected displayName:Forest")).isEmpty());
}

TEST_F(ScenePresetScreenTest, DeletingTheLoadedPresetLoadsTheNextOneAndAnotherLeavesTheSoundboard)
{
    selectSea(4);
    ScenePresetScreen* screen = openScreen();
    // Forest is highlighted but Tavern is loaded, so this deletion must remove the record and the
    // file and leave the soundboard alone.
    highlight(*screen, QStringLiteral("Forest"));
    tap(row(*screen, QStringLiteral("Forest"))->deleteButton());
    confirm(QStringLiteral("Delete"));
    EXPECT_FALSE(names().contains(QStringLiteral("Forest")));
    EXPECT_FALSE(QFile::exists(presetFile(3)));
    EXPECT_TRUE(loads.isEmpty()) << "Tavern is still on the soundboard";
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), QStringLiteral("Tavern"));

    highlight(*screen, QStringLiteral("Tavern"));
    tap(row(*screen, QStringLiteral("Tavern"))->deleteButton());
    confirm(QStringLiteral("Delete"));
    EXPECT_FALSE(names().contains(QStringLiteral("Tavern")));
    // Now the loaded preset itself goes, and exactly one load must follow. Which preset comes next
    // is left open: it only has to be the one highlighted, and not the deleted one.
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first(), highlighted());
    EXPECT_NE(loads.first(), QStringLiteral("Tavern"));
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), loads.first());
    EXPECT_TRUE(usage->record.contains(QStringLiteral("PresetDeleted")));
}

TEST_F(ScenePresetScreenTest, DeleteAllKeepsFactoryPresetsAndLoadsTheNextHighlight)
{
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kDeleteAllButtonKey)));
    confirm(QStringLiteral("Delete All"));
    // The names span both universes. Of the six presets only Forest and Tavern go, as the user
    // presets of the current universe; Cave and Crypt belong to Void and stay.
    EXPECT_EQ(names(),
        (QStringList { QStringLiteral("Cave"), QStringLiteral("Crypt"), QStringLiteral("Harbour"),
            QStringLiteral("abyss") }));
    ASSERT_EQ(loads.size(), 1);
    EXPECT_TRUE(loads.first() == QStringLiteral("Harbour") || loads.first() == QStringLiteral("abyss"));
    EXPECT_EQ(loads.first(), highlighted());
}

TEST_F(ScenePresetScreenTest, DeleteAllWithoutFactoryPresetsKeepsTheLoadedOneWhichIsThenTheLast)
{
    selectSea();
    // Void has no factory presets to fall back on, so deleting everything would leave the universe
    // empty. The loaded Crypt is kept for that reason, and no load is needed.
    selectUniverse(QStringLiteral("Void"));
    load(6);
    ScenePresetScreen* screen = openScreen();
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kDeleteAllButtonKey)));
    confirm(QStringLiteral("Delete All"));
    EXPECT_FALSE(names().contains(QStringLiteral("Cave")));
    EXPECT_TRUE(names().contains(QStringLiteral("Crypt")));
    EXPECT_TRUE(loads.isEmpty());

    highlight(*screen, QStringLiteral("Crypt"));
    tap(row(*screen, QStringLiteral("Crypt"))->deleteButton());
    confirm(QStringLiteral("Delete"));
    // The refusal comes after the dialog was confirmed: the preset is still stored and a message
    // tells why.
    EXPECT_TRUE(names().contains(QStringLiteral("Crypt")));
    ASSERT_NE(SnackBar::current(&window.host), nullptr);
    EXPECT_EQ(SnackBar::current(&window.host)->text(), QStringLiteral("Could not delete last preset"));
}

TEST_F(ScenePresetScreenTest, RenamingTheLoadedPresetReselectsItKeepingThePlayState)
{
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    const int kept = keptSnapshots();
    ExpansionSubtitle* forest = row(*screen, QStringLiteral("Forest"));
    tap(forest->editButton());
    forest->nameField()->setText(QStringLiteral("Dark Forest"));
    // A rename can be finished in two ways. This one uses the Return key, and the one for Tavern
    // below taps the edit button a second time.
    QTest::keyClick(forest->nameField(), Qt::Key_Return);
    settleLoads();
    EXPECT_TRUE(names().contains(QStringLiteral("Dark Forest")));
    EXPECT_EQ(loads, QStringList { QStringLiteral("Dark Forest") });
    // Reselecting after a rename takes the stored play state once, so the count grows by one. A
    // reload through the button leaves it unchanged.
    EXPECT_EQ(keptSnapshots(), kept + 1);
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), QStringLiteral("Dark Forest"));
    EXPECT_TRUE(
        usage->record.contains(QStringLiteral("PresetRenamed|Old name: Forest, New name: Dark Forest")));
    EXPECT_EQ(screen->loadButton()->label(), QStringLiteral("Reload"));

    // Another preset's rename leaves the soundboard alone.
    highlight(*screen, QStringLiteral("Tavern"));
    ExpansionSubtitle* tavern = row(*screen, QStringLiteral("Tavern"));
    tap(tavern->editButton());
    tavern->nameField()->setText(QStringLiteral("Inn"));
    tap(tavern->editButton());
    settleLoads();
    EXPECT_TRUE(names().contains(QStringLiteral("Inn")));
    // Still the single entry from renaming Forest.
    EXPECT_EQ(loads.size(), 1);
}

TEST_F(ScenePresetScreenTest, CopyAndEmptyPresetsAreCreatedThroughTheDialogAndHighlighted)
{
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kCopyButtonKey)));
    // The new dialog lies above the presets screen, so it is now the top route, while the screen
    // pointer below it stays in use.
    auto* copy = qobject_cast<CreatePresetScreenV2*>(window.top()->content());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->titleNames(), QStringList { QStringLiteral("Create COPY") });
    // The proposed name comes from the highlighted preset with a number added. It is accepted as
    // it stands, so the copy is found under Forest #1.
    EXPECT_EQ(copy->panel()->editor()->nameField()->text(), QStringLiteral("Forest #1"));
    tap(copy->panel()->editor()->button());
    harness.settle();
    EXPECT_EQ(highlighted(), QStringLiteral("Forest #1"));
    EXPECT_TRUE(row(*screen, QStringLiteral("Forest #1"))->viewModel().isSelected);

    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kAddButtonKey)));
    auto* empty = qobject_cast<CreatePresetScreenV2*>(window.top()->content());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleNames(), QStringList { QStringLiteral("Create EMPTY Preset") });
    empty->panel()->editor()->nameField()->setText(QStringLiteral("Blank"));
    tap(empty->panel()->editor()->button());
    harness.settle();
    EXPECT_EQ(highlighted(), QStringLiteral("Blank"));
    EXPECT_TRUE(row(*screen, QStringLiteral("Blank"))->viewModel().isSelected);
    EXPECT_TRUE(loads.isEmpty()) << "creating loads nothing";
    // The highlight has moved on to Blank while the soundboard still plays Forest, so the two are
    // checked separately.
    EXPECT_EQ(screen->loadedPreset()->data().defaultDisplayName(), QStringLiteral("Forest"));
}

TEST_F(ScenePresetScreenTest, CloseAfterBrowsingAnotherUniverseSwitchesBack)
{
    selectSea(4);
    ScenePresetScreen* screen = openScreen();
    selectUniverse(QStringLiteral("Void"));
    // Browsing to Void moves the highlight to its first preset, but Tavern of Sea is still loaded.
    // Closing must undo the browsing: universe and highlight return to the loaded preset, and
    // nothing is loaded again.
    EXPECT_EQ(highlighted(), QStringLiteral("Cave"));
    EXPECT_EQ(row(*screen, QStringLiteral("Cave"))->viewModel().isSelected, true);
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kCloseButtonKey)));
    harness.settle();
    drainDialogEvents();
    EXPECT_FALSE(screenOpen());
    const auto* universe = std::get_if<UniverseSelectedState>(&universeBloc->state());
    ASSERT_NE(universe, nullptr);
    EXPECT_EQ(universe->universe.tag(), QStringLiteral("Sea"));
    EXPECT_EQ(highlighted(), QStringLiteral("Tavern"));
    EXPECT_TRUE(loads.isEmpty());
}

TEST_F(ScenePresetScreenTest, CloseWithTheLoadedUniverseGoneClosesAtOnce)
{
    selectSea();
    selectUniverse(QStringLiteral("Void"));
    load(5);
    ScenePresetScreen* screen = openScreen();
    selectUniverse(QStringLiteral("Sea"));
    // The loaded preset's universe is removed while another one is shown, so there is nothing to
    // switch back to. The key is the one SetUp stored it under.
    waitForTask(harness.get<IUniverseRepository>()->deleteUniverse(QStringLiteral("u-void")));
    harness.settle();
    highlight(*screen, QStringLiteral("Harbour"));
    startDetached(screen->onExit());
    // Only dialog events are drained here and no virtual time passes, which shows that the screen
    // closes without waiting for its timeout. The highlight stays where the user left it.
    drainDialogEvents();
    EXPECT_FALSE(screenOpen());
    EXPECT_EQ(highlighted(), QStringLiteral("Harbour"));
}

TEST_F(ScenePresetScreenTest, CloseGivesUpWaitingAfterFiveSeconds)
{
    selectSea(4);
    ScenePresetScreen* screen = openScreen();
    selectUniverse(QStringLiteral("Void"));
    // The universe's answer is still queued when the time is up.
    startDetached(screen->onExit());
    // Only the timers are advanced, without a settle, so the universe's answer cannot arrive in
    // between. At 4999 ms the screen is still waiting, and one more millisecond reaches the limit
    // of 5000.
    harness.timers()->advance(std::chrono::milliseconds(4999));
    EXPECT_TRUE(screenOpen());
    harness.timers()->advance(std::chrono::milliseconds(1));
    harness.settle();
    drainDialogEvents();
    EXPECT_FALSE(screenOpen());
    EXPECT_NE(highlighted(), QStringLiteral("Tavern")) << "the preset was never asked back";
    EXPECT_FALSE(log.messagesContaining(QStringLiteral("was not selected in time")).isEmpty());
}

TEST_F(ScenePresetScreenTest, RevealsTheUserPresetFileAndRefusesANonId)
{
    selectSea(3);
    ScenePresetScreen* screen = openScreen();
    tap(row(*screen, QStringLiteral("Forest"))->revealButton());
    harness.settle();
    EXPECT_EQ(revealer->revealed, QStringList { QFileInfo(presetFile(3)).absoluteFilePath() });
    // value gives an empty path when the list is empty, so a failed check above leads to a second
    // failure here and not to an access out of range.
    EXPECT_TRUE(QFile::exists(revealer->revealed.value(0)));

    // A factory preset has no file.
    startDetached(screen->revealPresetInExplorer(listed(1)));
    harness.settle();
    EXPECT_EQ(revealer->revealed.size(), 1);
    // An id that would leave the folder.
    const Preset hostile(
        presetData(7, QStringLiteral("Hostile"), QStringLiteral("Sea"), QStringLiteral("User"))
            .copyWith({ .id = UuidValue(QStringLiteral("../x")) }));
    // The id is part of the file name, so ../x would point to a file outside the preset folder.
    // The exception comes before the revealer is asked, and the count of revealed paths stays at
    // one.
    EXPECT_THROW(waitForTask(screen->revealPresetInExplorer(hostile)), UnsafePathException);
    EXPECT_EQ(revealer->revealed.size(), 1);
}

// Where no file manager answers on the bus the share icon opens the file's folder; unless that is
// known to have opened (nothing took it, or a launcher did that cannot tell), a message names the
// file.
TEST_F(ScenePresetScreenTest, ShareNamesThePresetFileUnlessItsFolderSurelyOpened)
{
    selectSea(3);
    const QString file = QFileInfo(presetFile(3)).absoluteFilePath();
    tests::RecordingUrlOpener& opener = harness.urlOpener();
    // One way the folder request can end. A null lead means that no message is expected, and then
    // there is no picture to save either.
    struct Case {
        const char* name;
        bool openable;
        bool confirms;
        const char* lead;
        const char* gallery;
    };
    // The silent case runs first, so no message from an earlier round can be on the window when
    // its absence is checked.
    for (const Case& c : { Case { "the folder opens", true, true, nullptr, nullptr },
             Case { "a launcher took it", true, false, ScenePresetScreen::kFileManagerMayNotOpen,
                 "preset_screen_share_file_manager_may_not_open" },
             Case { "nothing opens it", false, false, ScenePresetScreen::kNoFileManager,
                 "preset_screen_share_without_file_manager" } }) {
        SCOPED_TRACE(c.name);
        opener.openable = c.openable;
        opener.confirms = c.confirms;
        opener.openedFolders.clear();
        ScenePresetScreen* screen = openScreen(true);
        tap(row(*screen, QStringLiteral("Forest"))->revealButton());
        // Waits for the request to reach the opener, since the bus is asked first. The opener
        // notes the folder even when it then refuses it, so this holds in all three cases.
        ASSERT_TRUE(harness.runUntil([&] { return !opener.openedFolders.isEmpty(); }));
        harness.settle();
        EXPECT_EQ(opener.openedFolders, QStringList { QFileInfo(file).absolutePath() });
        SnackBar* bar = SnackBar::current(&window.host);
        if (!c.lead) {
            EXPECT_EQ(bar, nullptr);
        } else {
            ASSERT_NE(bar, nullptr);
            // The message shows the path with the separators of the platform, so the expected text
            // is converted in the same way.
            EXPECT_EQ(bar->text(), QString::fromLatin1(c.lead) + QDir::toNativeSeparators(file));
            tests::saveToGalleryInBothPalettes(window.host, QString::fromLatin1(c.gallery));
        }
        window.closeAll();
    }
    opener.confirms = true;
}

// Every icon button of the screen under the pointer in turn, the highlighted user preset's edit,
// share and delete among them: each stays drawn, dimmed, and no painter complains.
TEST_F(ScenePresetScreenTest, IconButtonsStayDrawnUnderThePointerWithoutPainterWarnings)
{
    selectSea(3);
    tests::QtMessageCapture messages;
    for (const bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "legacy palette" : "palette");
        MainColors::applyPalette(legacy);
        ScenePresetScreen* screen = openScreen();
        ExpansionSubtitle* forest = row(*screen, QStringLiteral("Forest"));
        ASSERT_TRUE(forest->isShowEditIcon());
        QList<ButtonBase*> icons;
        for (ButtonBase* button : screen->findChildren<ButtonBase*>()) {
            // Buttons with text are left out, as are hidden and disabled ones. What remains are
            // the icons that react to the pointer, and the three of the highlighted row are then
            // checked to be among them.
            if (button->isVisible() && button->isEnabled()
                && qobject_cast<TextButtonBase*>(button) == nullptr) {
                icons << button;
            }
        }
        for (ButtonBase* button : std::initializer_list<ButtonBase*> {
                 forest->editButton(), forest->revealButton(), forest->deleteButton() }) {
            EXPECT_TRUE(icons.contains(button)) << button->objectName().toStdString();
        }
        // The header's five, the groups' arrows and the row's three.
        EXPECT_GE(icons.size(), 10);
        for (ButtonBase* button : icons) {
            SCOPED_TRACE(button->objectName().toStdString());
            const QRect area(button->mapTo(&window.host, QPoint()), button->size());
            // The pointer is first parked in the corner, so the picture at rest is not taken while
            // it still lies over this button or the one before.
            QTest::mouseMove(&window.host, QPoint(2, 2));
            drainDialogEvents();
            const int rest = inkOf(shownOn(window.host, area));
            QTest::mouseMove(&window.host, area.center());
            drainDialogEvents();
            EXPECT_TRUE(button->isHovered());
            const int hovered = inkOf(shownOn(window.host, area));
            EXPECT_GT(rest, 0);
            // Dimming brings some pixels below the threshold of inkOf, so up to half may be lost:
            // with 100 at rest, 51 pass and 50 fail. A button that vanished would give about 0.
            EXPECT_GT(hovered, rest / 2) << "at rest " << rest;
            if (button == forest->revealButton()) {
                tests::saveToGallery(shownOn(window.host, window.host.rect()),
                    QStringLiteral("preset_screen_share_hovered")
                        + (legacy ? QStringLiteral("_legacy") : QString()));
            }
        }
        window.closeAll();
    }
    tests::resetPalettes();
    // Checked once at the end, so the warnings of both palettes are reported together.
    EXPECT_TRUE(messages.painterWarnings().isEmpty())
        << messages.painterWarnings().join(QLatin1Char('\n')).toStdString();
}

// The header's title keeps clear of its buttons at the narrowest window and a wide one, with the
// developer's extra button too (the title then takes a line below them), follows each resize, and
// stays whole.
TEST_F(ScenePresetScreenTest, TheTitleNeverRunsUnderTheHeaderButtons)
{
    selectSea(3);
    for (const bool developer : { false, true }) {
        SCOPED_TRACE(developer ? "developer mode" : "user");
        tests::DeveloperMode mode(developer);
        ScenePresetScreen* screen = openScreen();
        auto* title = screen->findChild<QLabel*>(QStringLiteral("menu_presets_title"));
        ASSERT_NE(title, nullptr);
        // The narrow size comes again after the wide one, so the layout has to follow shrinking as
        // well as growing.
        for (const QSize size : { QSize(360, 640), QSize(800, 700), QSize(360, 640), QSize(420, 640) }) {
            SCOPED_TRACE(size.width());
            window.host.resize(size);
            drainDialogEvents();
            ASSERT_EQ(screen->width(), std::min(size.width(), screen->sizeHint().width()));
            const QRect titleBox = title->geometry();
            // The label's box may reach beside the buttons without harm, so the place of the drawn
            // text is worked out: centred in the box, text 60 wide in a box of 200 begins 70 from
            // its left. If the text did not fit, the box would not contain it.
            const QRect text = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                QSize(title->fontMetrics().horizontalAdvance(title->text()), title->fontMetrics().height()),
                titleBox);
            EXPECT_TRUE(titleBox.contains(text)) << title->text().toStdString();
            for (ButtonBase* button : screen->findChildren<ButtonBase*>()) {
                // Keeps only the visible buttons two levels below the title's own parent, which
                // are those of the header. Buttons in the list sit elsewhere in the tree and are
                // skipped.
                if (!button->isVisible() || button->parentWidget()->parentWidget() != title->parentWidget()) {
                    continue;
                }
                // Both rectangles must be in the coordinates of the title's parent before they can
                // be compared. The button's body is rounded outwards to whole pixels, so a partly
                // covered pixel counts as covered.
                const QRect body = button->bodyRect().toAlignedRect().translated(
                    button->mapTo(title->parentWidget(), QPoint()));
                EXPECT_FALSE(text.intersects(body)) << button->objectName().toStdString();
            }
            EXPECT_EQ(title->text(), QStringLiteral("Presets"));
            if (size.width() == 360 || size.width() == 800) {
                tests::saveToGalleryInBothPalettes(window.host,
                    QStringLiteral("preset_screen_header_%1%2")
                        .arg(size.width())
                        .arg(developer ? QStringLiteral("_developer") : QString()));
            }
        }
        window.closeAll();
        // The last size of the round was 420 wide, so the next round gets the full window back
        // before its screen opens.
        window.host.resize(800, 700);
    }
}

TEST_F(ScenePresetScreenTest, ImportAsksForAPresetFile)
{
    selectSea();
    ScenePresetScreen* screen = openScreen();
    tap(screen->findChild<ButtonBase*>(QString::fromLatin1(ScenePresetScreen::kImportButtonKey)));
    harness.settle();
    ASSERT_EQ(picker->requests.size(), 1);
    // The picker cancels the dialog but has noted the request, with the extension given without a
    // dot. After a cancelled import the screen stays open.
    EXPECT_EQ(picker->requests.first().extensions, QStringList { QStringLiteral("srpreset") });
    EXPECT_TRUE(screenOpen());
}

TEST_F(ScenePresetScreenTest, RendersLoadingListingAndEditingInBothPalettes)
{
    // The loading indicator's logo, as the start-up loads it.
    MiscellaneousStartup::loadLauncherIcon();
    // Categories that never load, made before a preset is selected: the list waits for them.
    auto idle = std::make_shared<CategoryBloc>(*presetBloc,
        std::make_shared<PresetMetadataRepository>(std::make_shared<DbPresetDataDataprovider>(),
            std::make_shared<DocumentPresetDataDataProvider>(harness.get<IUserPresetFileManager>())));
    selectSea(3);
    // Something behind the dialog, so that its edges and the blur show.
    QWidget board(&window.host);
    board.setGeometry(0, 0, 800, 700);
    board.setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3a2a6a, stop:1 #8a3a5a);"));
    board.show();
    const auto capture = [this](const QString& name) {
        // Pending layout and painting must be done before the picture is taken, otherwise it would
        // show the state before the last action.
        drainDialogEvents();
        tests::saveToGallery(window.host.grab().toImage(), QStringLiteral("preset_screen_") + name);
    };
    for (const bool legacy : { false, true }) {
        MainColors::applyPalette(legacy);
        const QString palette = legacy ? QStringLiteral("_legacy") : QString();

        std::shared_ptr<AppScope> waiting = harness.childScope();
        waiting->provide<IFileRevealer>(revealer);
        // The idle holder replaces the root scope's categories for this opening only. The screen
        // opened afterwards by openScreen has a new child scope and lists the presets.
        waiting->provide<CategoryBloc>(idle);
        startDetached(ScenePresetScreen::open(&window.host, waiting, [] {}));
        drainDialogEvents();
        auto* screen = qobject_cast<ScenePresetScreen*>(window.top()->content());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->listArea(), screen->loadingIndicator());
        capture(QStringLiteral("loading") + palette);
        window.top()->close();
        drainDialogEvents();

        screen = openScreen();
        ASSERT_EQ(screen->listArea(), screen->list());
        capture(QStringLiteral("listing") + palette);

        ExpansionSubtitle* forest = row(*screen, QStringLiteral("Forest"));
        tap(forest->editButton());
        // Tavern is already the name of another preset in the list, so the editor shows its error.
        // The old name is put back before the edit is ended, which leaves Forest stored as it was
        // for the round in the other palette.
        forest->nameField()->setText(QStringLiteral("Tavern"));
        EXPECT_TRUE(forest->errorLabel()->isVisible());
        capture(QStringLiteral("editing") + palette);
        forest->nameField()->setText(QStringLiteral("Forest"));
        tap(forest->editButton());
        harness.settle();

        tap(forest->deleteButton());
        capture(QStringLiteral("delete_dialog") + palette);
        // The delete dialog is only pictured and never confirmed. Closing every route takes away
        // first the dialog and then the screen, and Forest is kept.
        while (window.layer()->routeCount() > 0) {
            window.top()->close();
            drainDialogEvents();
        }
    }
    // Both rounds share this holder, so it is closed only after the second one.
    idle->close();
    tests::resetPalettes();
}

} // namespace
