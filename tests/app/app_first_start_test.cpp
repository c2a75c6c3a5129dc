// The whole program's online first start on a fresh profile, played on, closed, and restored on
// the next start over the same files.
#include "app_program_fixture.h"

#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/entities/local.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/text_button_base.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/slider/sr_slider.h"
#include "core/navigation/route_rules.h"
#include "engine_binding/playback/kesa_page_playback.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "features/drawer/view/universe/universe_screen_startup_screen.h"
#include "features/drawer/view/universe/universe_tile.h"
#include "features/soundboard/blocs/playback_state_cubit.h"
#include "features/soundboard/blocs/situation_cubits.h"
#include "features/soundboard/soundboard_body_holders.h"
#include "features/soundboard/view/intensity_controls_view.h"
#include "features/soundboard/view/moods_controls_view.h"
#include "features/soundboard/view/soundboard_body.h"
#include "features/soundboard/view/soundboard_local_button.h"
#include "features/soundboard/view/soundboard_situation_button.h"
#include "support/developer_mode.h"
#include "support/engine_sim.h"
#include "support/offscreen_render.h"
#include "support/sample_catalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

namespace sonorell::tests {
namespace {

using namespace std::chrono_literals;

// Shown widgets of a type in every window of the program.
template <typename T> QList<T*> shown()
{
    // Only descendants of each top-level window are searched, so a window itself is not in the
    // result. A window that has a parent is top-level and also a child of that parent, so its
    // widgets would be listed twice, which matters to callers that check for a size of one.
    QList<T*> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (T* widget : top->findChildren<T*>()) {
            // isVisible() also needs every ancestor up to the window to be visible, so widgets on
            // a hidden page drop out here.
            if (widget->isVisible()) {
                found << widget;
            }
        }
    }
    return found;
}

// A shown button with this label anywhere in the program's windows.
QWidget* shownButton(const QString& text)
{
    // The whole label has to match, with case ignored. The program's own buttons are tried before
    // Qt's, and the first match wins, so a label shown twice yields whichever button the search
    // meets first.
    for (TextButtonBase* button : shown<TextButtonBase>()) {
        if (button->label().compare(text, Qt::CaseInsensitive) == 0) {
            return button;
        }
    }
    for (QAbstractButton* button : shown<QAbstractButton>()) {
        if (button->text().compare(text, Qt::CaseInsensitive) == 0) {
            return button;
        }
    }
    // Null is the normal answer while a page is still on its way; click() polls until it changes.
    return nullptr;
}

bool showsText(const QString& text)
{
    // Part of a label is enough here, but case counts, and button captions are not looked at
    // unless they are QLabels.
    for (const QLabel* label : shown<QLabel>()) {
        if (label->text().contains(text)) {
            return true;
        }
    }
    return false;
}

// What a person sees, for a failure's message.
std::string shownTexts()
{
    QStringList texts;
    for (const TextButtonBase* button : shown<TextButtonBase>()) {
        texts << QStringLiteral("[") + button->label() + QStringLiteral("]");
    }
    for (const QLabel* label : shown<QLabel>()) {
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// Every location the router shows, in order, however briefly: the router takes each new page as
// its child.
class ShownLocations : public QObject {
public:
    // A filter on the application object sees the events of the objects in its thread before they
    // do, so no router has to exist yet. The destructor takes the filter off again.
    ShownLocations() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownLocations() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList paths;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ChildAdded arrives while the child is still being constructed, so isWidgetType() is the
        // only thing asked of it. It keeps layouts, timers and other plain objects out of the
        // list. The path is read at that moment, so a page replaced before the next poll is
        // recorded as well.
        if (event->type() == QEvent::ChildAdded) {
            const auto* router = qobject_cast<SRRouter*>(watched);
            if (router && router->location() && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
                paths << router->location()->path();
            }
        }
        // The filter only watches; returning true would swallow the event.
        return false;
    }
};

class AppFirstStartTest : public AppProgramFixture {
protected:
    AppFirstStartTest()
    {
        // As a person's program runs: developer mode only through the developer menu.
        m_developer = false;
    }
    // This ends the program when a failed ASSERT leaves the test early, while `seen` and
    // `m_developer` still exist. After a full run the test has already closed it, so
    // closeProgram() has to bear a repeated call.
    ~AppFirstStartTest() override { closeProgram(); }

    // Runs the program on, virtual time with it, until `done`.
    bool proceedUntil(const std::function<bool()>& done)
    {
        // The condition is tested before time moves, so a condition that already holds costs no
        // virtual time. Otherwise each round adds 20 ms: a 500 ms timer is due after 25 rounds.
        return harness().runUntil([&] {
            if (done()) {
                return true;
            }
            harness().advance(20ms);
            return false;
        });
    }

    // Waits for the button, then clicks it.
    bool click(const QString& text)
    {
        // A missing button is reported here with what is on screen, and false lets the caller's
        // ASSERT_TRUE stop the test.
        if (!proceedUntil([&text] { return shownButton(text) != nullptr; })) {
            ADD_FAILURE() << "no button \"" << text.toStdString() << "\" on " << shownPath().toStdString()
                          << ": " << shownTexts();
            return false;
        }
        // The button is looked up afresh instead of being kept from the wait. Settling afterwards
        // lets the click's queued work run before the caller looks at the result.
        QTest::mouseClick(shownButton(text), Qt::LeftButton);
        harness().settle();
        return true;
    }

    // Clicks a point of a slider's track, as far along as `fraction`.
    void slide(SRSlider& slider, double fraction)
    {
        // The click lands at mid-height of the track. With a track that starts at x = 10 and is
        // 200 wide, a fraction of 0.8 gives x = 170; toPoint() rounds to whole pixels.
        const QRectF track = slider.trackRect();
        QTest::mouseClick(&slider, Qt::LeftButton, {},
            QPointF(track.left() + fraction * track.width(), track.center().y()).toPoint());
        harness().settle();
    }

    // What the board shows; none until a board stands.
    struct Board {
        // board() fills these by position, so their order here must match the order of the values
        // there.
        std::optional<QString> universe;
        QString preset;
        int location = -1;
        QString situation;
        double intensity = -1;
        double mood = -1;
        // The doubles are compared exactly, with no tolerance.
        bool operator==(const Board&) const = default;
    };
    std::optional<Board> board() const
    {
        // A board counts only when exactly one body, one intensity view and one mood view are
        // visible and a preset is selected. Anything else, such as two boards visible at once,
        // gives nullopt. The size checks also come before the calls to front(), which needs a list
        // that is not empty.
        const QList<SoundboardBody*> bodies = shown<SoundboardBody>();
        const QList<IntensityControlsView*> intensity = shown<IntensityControlsView>();
        const QList<MoodsControlsView*> mood = shown<MoodsControlsView>();
        const auto* selected
            = std::get_if<SelectionManagerSelectedState>(&m_harness->get<SelectionManagerBloc>()->state());
        if (!selected || bodies.size() != 1 || !bodies.front()->holders() || intensity.size() != 1
            || mood.size() != 1) {
            return std::nullopt;
        }
        const SoundboardBodyHolders& holders = *bodies.front()->holders();
        // With no situation chosen the id becomes an empty string, so two boards without one still
        // compare equal.
        return Board { selected->universe.tag(), selected->preset.data().defaultDisplayName(),
            holders.localButton().state(),
            holders.situation().state() ? holders.situation().state()->id() : QString(),
            intensity.front()->slider()->value(), mood.front()->slider()->value() };
    }

    void photograph(const QString& name)
    {
        // Pending work is finished first, so that the picture shows the page as it stands after
        // it.
        harness().settle();
        saveToGallery(window.grab().toImage(), QStringLiteral("app_first_start_") + name);
    }

    ShownLocations seen;
    DeveloperMode m_developer;
};

TEST_F(AppFirstStartTest, OnlineFirstStartPlaysAndTheNextStartRestores)
{
    // The folder is removed when `kept` goes out of scope at the end of the test, so the profile
    // outlasts the first program and is there for the second.
    QTemporaryDir kept;
    // Both starts are given this same object, so they share the profile folder and also the one
    // in-memory secure store. A store made anew for the second start would lose what the first had
    // put in it.
    AppHarness::Options options { .profileFolder = kept.filePath(QStringLiteral("profile")),
        .withBannerHost = false,
        .secureStore = std::make_shared<MemorySecureStore>(),
        .developerMode = false };
    replaceHarness(options);
    harness().startUp();
    // The packages are hosted before the program starts, so they are there when its update run
    // asks for them.
    harness().hostPackages(SampleCatalogue::packages());
    startProgram();
    photograph(QStringLiteral("splash"));

    // The anonymous user, then the home page, which starts the automatic update.
    const auto user = harness().get<UserBloc>();
    ASSERT_TRUE(proceedUntil([&] {
        const auto* in = std::get_if<UserLoggedInState>(&user->state());
        return in && in->user.isAnonymous();
    }));
    ASSERT_TRUE(proceedUntil([this] { return shownPath() == QLatin1String(RouteRules::kContentUpdate); }));
    // Splash and home may pass between two polls of shownPath(), so the recorded list is checked
    // instead. Only its first three entries are compared, as later pages may already have been
    // added.
    EXPECT_EQ(seen.paths.mid(0, 3),
        (QStringList { QString::fromLatin1(RouteRules::kSplash), QString::fromLatin1(RouteRules::kHome),
            QString::fromLatin1(RouteRules::kContentUpdate) }));

    // The welcome page, its terms, the downloads and installs through the real queue, the summary.
    ASSERT_TRUE(proceedUntil([] { return showsText(QStringLiteral("We're glad you're here.")); }));
    photograph(QStringLiteral("welcome"));
    ASSERT_TRUE(click(QStringLiteral("Download")));
    // click() would wait for this button by itself, but it would also press it at once; the
    // separate wait leaves room for the picture.
    ASSERT_TRUE(proceedUntil([] { return shownButton(QStringLiteral("ACCEPT & CONTINUE")) != nullptr; }));
    photograph(QStringLiteral("terms"));
    ASSERT_TRUE(click(QStringLiteral("ACCEPT & CONTINUE")));
    ASSERT_TRUE(proceedUntil([] { return showsText(QStringLiteral("Installation Summary")); }))
        << shownTexts();
    EXPECT_TRUE(showsText(
        QStringLiteral("Successfully installed: %1 assets.").arg(SampleCatalogue::packages().size() - 1)))
        << shownTexts();
    photograph(QStringLiteral("summary"));
    ASSERT_TRUE(click(QStringLiteral("Close")));

    // Home again, where the universe start-up form offers the installed universe.
    ASSERT_TRUE(proceedUntil([] { return !shown<UniverseScreenStartupScreen>().isEmpty(); }))
        << shownPath().toStdString() << ": " << shownTexts();
    EXPECT_EQ(shownPath(), QLatin1String(RouteRules::kHome));
    photograph(QStringLiteral("universe_form"));
    auto* form = shown<UniverseScreenStartupScreen>().front();
    // The check is fatal because front() is called on the tiles below.
    ASSERT_EQ(form->tiles().size(), 1);
    EXPECT_EQ(form->titleBar()->closeButton(), nullptr);
    EXPECT_EQ(form->restoreButton(), nullptr) << "nothing played yet";
    QTest::mouseClick(form->tiles().front(), Qt::LeftButton);

    // The preset screen; "Load" puts the highlighted first preset on the board.
    ASSERT_TRUE(proceedUntil([] { return !shown<ScenePresetScreen>().isEmpty(); }));
    photograph(QStringLiteral("presets"));
    auto* presets = shown<ScenePresetScreen>().front();
    ASSERT_EQ(presets->loadButton()->label(), QStringLiteral("Load"));
    QTest::mouseClick(presets->loadButton(), Qt::LeftButton);
    ASSERT_TRUE(proceedUntil([this] { return board().has_value(); })) << shownTexts();
    EXPECT_EQ(board()->universe, QString::fromLatin1(SampleCatalogue::kUniverse));
    EXPECT_EQ(board()->preset, QString::fromLatin1(SampleCatalogue::kHarbour));
    QStringList labels;
    // Buttons that hold no location are skipped. The labels come in the order the search finds the
    // widgets, and the comparison depends on that order.
    for (const SoundboardLocalButton* button : shown<SoundboardLocalButton>()) {
        if (button->location()) {
            labels << button->labelText();
        }
    }
    EXPECT_EQ(labels, (QStringList { QStringLiteral("forest"), QStringLiteral("cave") }));
    photograph(QStringLiteral("soundboard"));

    // The cave, then play: the stand-in reports the cave's page playing.
    SoundboardLocalButton* cave = nullptr;
    for (SoundboardLocalButton* button : shown<SoundboardLocalButton>()) {
        if (button->labelText() == QLatin1String("cave")) {
            cave = button;
        }
    }
    ASSERT_NE(cave, nullptr);
    // The location is chosen before play is pressed, so that play starts the cave's page.
    QTest::mouseClick(cave, Qt::LeftButton);
    auto* play = window.findChild<QWidget*>(QStringLiteral("play_button_key"));
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(proceedUntil([&] { return cave->playbackState().state() == KesaPlaybackState::playing; }));
    // The page is looked up by the situation now on the board, so this has to happen before the
    // switch to combat below.
    const auto page = cave->location()->playback(board()->situation);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(proceedUntil([&] {
        return KESASIM(kesasim_playback_state)(page->handle())
            == static_cast<int>(KesaPlaybackState::playing);
    }));

    // Another situation and both sliders moved, as the next start should find them.
    for (SoundboardSituationButton* button : shown<SoundboardSituationButton>()) {
        if (button->situation() && button->situation()->id() == QLatin1String("combat")) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    slide(*shown<IntensityControlsView>().front()->slider(), 0.8);
    // slide() takes a place along the track, not a value: the 1.0 here means its far end, while
    // the 1.0 in the mood check below is on the slider's own scale.
    slide(*shown<MoodsControlsView>().front()->slider(), 1.0);
    harness().advance(500ms);
    // This copy outlives the first program's widgets and is what the restored board is compared
    // with at the end.
    const std::optional<Board> played = board();
    ASSERT_TRUE(played);
    EXPECT_EQ(played->location, cave->index());
    EXPECT_EQ(played->situation, QStringLiteral("combat"));
    EXPECT_NE(played->intensity, 0.5);
    EXPECT_NE(played->mood, 1.0);
    photograph(QStringLiteral("playing"));

    // Closing the window stops everything.
    const qint64 handle = page->handle();
    closeProgram();
    EXPECT_NE(KESASIM(kesasim_playback_state)(handle), static_cast<int>(KesaPlaybackState::playing));
    EXPECT_EQ(harness().unreleasedEngineRecords(), 0);
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(u'\n').toStdString();

    // The next start on the same profile: home, an update run that finds nothing, then the
    // start-up form's restore brings the same board back.
    UniverseScreen::resetRunFlags();
    replaceHarness(options);
    harness().startUp();
    harness().hostPackages(SampleCatalogue::packages());
    // The recorder belongs to the fixture, not the harness, so it still holds the first start's
    // pages.
    seen.paths.clear();
    startProgram();
    ASSERT_TRUE(proceedUntil([] { return shownButton(QStringLiteral("Restore Last Settings")) != nullptr; }))
        << shownPath().toStdString() << ": " << shownTexts();
    photograph(QStringLiteral("restore"));
    // Here the whole list is compared, so an extra page, or a missing return home, fails the test.
    EXPECT_EQ(seen.paths,
        (QStringList { QString::fromLatin1(RouteRules::kSplash), QString::fromLatin1(RouteRules::kHome),
            QString::fromLatin1(RouteRules::kContentUpdate), QString::fromLatin1(RouteRules::kHome) }));
    EXPECT_EQ(harness().get<UpdateOrchestrationBloc>()->phase(), UpdateOrchestrationPhase::completed);
    // The completed phase alone would not tell an empty run from one that installed something; the
    // log line does.
    EXPECT_FALSE(errors.capture.messagesContaining(QStringLiteral("Nothing to do.")).isEmpty());
    // Package paths begin with "/p", such as "/p1". Other requests, like the one for the online
    // configuration, are allowed.
    for (const RecordedRequest& request : harness().contentHost().requests()) {
        EXPECT_FALSE(request.path.startsWith(QStringLiteral("/p")))
            << "downloaded " << request.path.toStdString();
    }
    ASSERT_TRUE(click(QStringLiteral("Restore Last Settings")));
    ASSERT_TRUE(proceedUntil([this] { return board().has_value(); })) << shownTexts();
    // A board that stands may not have all its values yet, so it gets the same 500 ms as the first
    // board had before it was read.
    harness().advance(500ms);
    photograph(QStringLiteral("restored"));
    // Both sides are optionals, so a board that has gone by now fails the comparison instead of
    // being dereferenced. Slider values have to come back exactly as they were.
    EXPECT_EQ(board(), played);
    // The program is closed before the errors are read, so that errors raised while closing count
    // too.
    closeProgram();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
    EXPECT_TRUE(errors.texts().isEmpty()) << errors.texts().join(u'\n').toStdString();
}

} // namespace
} // namespace sonorell::tests
