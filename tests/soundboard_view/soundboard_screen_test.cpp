// The soundboard screen over the program's real holder chain: its own holders and messages, the
// error refresh when made and shown, the board once the real selection is loaded, edit mode of
// the screen's own holder reaching the body.
#include "support/soundboard_app_fixture.h"

#include "common/blocs/page_view/page_view_cubit.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "features/soundboard/blocs/music_info_display/music_info_display_bloc.h"
#include "features/soundboard/view/soundboard_messages.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "support/added_events.h"

#include <QTest>

#include <gtest/gtest.h>

namespace sonorell::testing {
namespace {

class SoundboardScreenTest : public SoundboardAppFixture {
protected:
    void TearDown() override
    {
        BlocBase::setObserver(nullptr);
        m_window.reset();
        SoundboardAppFixture::TearDown();
    }

    SoundboardScreen& show() { return show(appScope()); }
    SoundboardScreen& show(std::shared_ptr<const AppScope> scope)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_screen = new SoundboardScreen(std::move(scope), m_window.get());
        m_screen->setGeometry(m_window->rect());
        m_window->show();
        settle();
        return *m_screen;
    }

    std::unique_ptr<QWidget> m_window;
    SoundboardScreen* m_screen = nullptr;
};

TEST_F(SoundboardScreenTest, OwnHoldersAndAnErrorRefreshWhenMadeAndEachTimeShown)
{
    const int before = m_exceptionOccurred->state();
    SoundboardScreen& screen = show();
    // Once when made, once when first shown.
    EXPECT_EQ(m_exceptionOccurred->state(), before + 2);
    m_screen->hide();
    m_screen->show();
    settle();
    EXPECT_EQ(m_exceptionOccurred->state(), before + 3);

    const AppScope& scope = *screen.scope();
    ASSERT_NE(scope.find<EditModeBloc>(), nullptr);
    EXPECT_NE(scope.find<EditModeBloc>().get(), m_editMode.get());
    EXPECT_NE(scope.find<MusicInfoDisplayBloc>().get(), m_musicInfoDisplay.get());
    EXPECT_NE(scope.find<PageViewCubit>(), nullptr);
    EXPECT_NE(dynamic_cast<SoundboardMessages*>(scope.find<ISoundboardMessages>().get()), nullptr);
}

// The board stands once the real selection manager has the preset loaded; entering edit mode
// through the screen's own holder makes the bar inert and pauses the media session.
TEST_F(SoundboardScreenTest, BoardFollowsTheRealSelectionAndTheScreensEditMode)
{
    SoundboardScreen& screen = show();
    SoundboardScaffold* scaffold = screen.scaffold();
    EXPECT_EQ(scaffold->body(), nullptr);
    EXPECT_NE(scaffold->loadingIndicator(), nullptr);

    selectBoard();
    settle();
    ASSERT_NE(scaffold->body(), nullptr);
    ASSERT_NE(scaffold->body()->holders(), nullptr);
    QPointer<SoundboardBody> first = scaffold->body();

    auto events = std::make_shared<tests::AddedEvents>();
    BlocBase::setObserver(events);
    const auto editMode = screen.scope()->find<EditModeBloc>();
    editMode->add(EditModeSet());
    ASSERT_TRUE(QTest::qWaitFor([&editMode] { return editMode->state().isEditMode; }, 5000));
    settle();
    EXPECT_TRUE(scaffold->body()->transportBarMock()->isActive());
    EXPECT_TRUE(scaffold->menuButtonMock()->isActive());
    EXPECT_GE(events->count(QStringLiteral("AudioServiceBloc:AudioServicePause")), 1);
    BlocBase::setObserver(nullptr);

    // Selecting again loads the content again: a new body with holders of its own.
    selectBoard(false);
    settle();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(scaffold->body(), nullptr);
    EXPECT_NE(scaffold->body()->holders(), nullptr);
}

// The program's scopes offer the application's objects one by one: the board gathers them itself,
// with the configuration the repository holds when the board is built.
TEST_F(SoundboardScreenTest, BoardStandsOnTheApplicationsObjectsOneByOne)
{
    const std::shared_ptr<AppScope> scope = appScope(false);
    SoundboardScaffold* scaffold = show(scope).scaffold();
    EXPECT_EQ(scaffold->body(), nullptr);

    selectBoard();
    settle();
    ASSERT_NE(scaffold->body(), nullptr);
    ASSERT_NE(scaffold->body()->holders(), nullptr);
    const auto inputs = scaffold->body()->scope()->find<SoundboardAppInputs>();
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(&inputs->selectionManager,
        static_cast<const StateHolder<SelectionManagerStates>*>(m_selectionManager.get()));
    EXPECT_EQ(inputs->configuration, m_harness.scope()->get<ConfigurationRepository>()->configuration());
    EXPECT_EQ(inputs->assets, m_facade);
}

// A selection under a playing board reloads the content; the screen builds a board for the new
// selection only, none for the selection it replaces while the content reloads. The preset that
// plays under a new identity (the scene list's copy of a factory preset) goes on playing, another
// selection starts stopped, and the transport, the title and the media session show one state.
TEST_F(SoundboardScreenTest, ASelectionUnderAPlayingBoardEndsInOneStateEverywhere)
{
    using namespace std::chrono_literals;
    SoundboardScreen& screen = show();
    SoundboardScaffold* scaffold = screen.scaffold();
    const auto title = screen.scope()->find<MusicInfoDisplayBloc>();
    ASSERT_NE(title, nullptr);
    selectBoard();
    settle();
    ASSERT_NE(scaffold->body(), nullptr);
    const auto agreed = [this, scaffold, &title](bool playing) {
        SoundboardBody* body = scaffold->body();
        if (body == nullptr || body->holders() == nullptr) {
            return false;
        }
        const PlaybackControlsStates& transport = body->holders()->playbackControls().state();
        return std::holds_alternative<AudioServicePlayingState>(m_audioService->state()) == playing
            && std::holds_alternative<AudioServicePausedState>(m_audioService->state()) == !playing
            && std::holds_alternative<PlaybackControlsPlayingState>(transport) == playing
            && std::holds_alternative<PlaybackControlsStoppedState>(transport) == !playing
            && std::holds_alternative<MusicInfoDisplayPlayingState>(title->state()) == playing;
    };
    m_audioService->add(AudioServicePlay());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            advance(100ms);
            return agreed(true);
        },
        5000));

    struct Case {
        const char* name;
        bool keepSnapshot;
        bool playing;
    };
    for (const Case& c : { Case { "the playing preset under a new identity goes on", true, true },
             Case { "another selection: stopped everywhere", false, false } }) {
        SCOPED_TRACE(c.name);
        auto events = std::make_shared<tests::AddedEvents>();
        BlocBase::setObserver(events);
        QPointer<SoundboardBody> before = scaffold->body();
        selectBoard(c.keepSnapshot);
        settle();
        // The same content under a new identity keeps the board; another selection builds one anew.
        EXPECT_EQ(before.isNull(), !c.keepSnapshot);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                advance(100ms);
                return agreed(c.playing);
            },
            5000));
        advance(500ms);
        EXPECT_TRUE(agreed(c.playing));
        EXPECT_EQ(events->count(QStringLiteral("AudioServiceBloc:AudioServicePause")), c.playing ? 0 : 1);
        BlocBase::setObserver(nullptr);
    }

    // Stopped everywhere, one press on play starts all of it again.
    m_audioService->add(AudioServicePlay());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            advance(100ms);
            return agreed(true);
        },
        5000));
}

} // namespace
} // namespace sonorell::testing
