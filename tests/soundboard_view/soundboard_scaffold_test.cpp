// The soundboard's chrome and body on the installed board: the body only while a preset is
// selected and loaded, new holders on each mount, the bar's size and edit-mode inertness, the
// drawer only through the menu button, and edit-mode errors shown once per text.
#include "common/blocs/page_view/page_view_cubit.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "features/soundboard/view/i_soundboard_messages.h"
#include "features/soundboard/view/playback_controls_play_button.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/added_events.h"
#include "support/offscreen_render.h"
#include "support/soundboard_fixture.h"
#include "utils/instance_cache/app_scope.h"

#include <QTest>

namespace sonorell::testing {
namespace {

class RecordingMessages : public ISoundboardMessages {
public:
    void showSnackBar(const QString& text) override { shown << QStringLiteral("snack:") + text; }
    void showErrorDialog(const QString& title, const QString& text) override
    {
        shown << QStringLiteral("dialog:") + title + QLatin1Char(':') + text;
    }
    QStringList shown;
};

class CountingWakeLock : public IWakeLock {
public:
    QCoro::Task<void> enable() override
    {
        ++requests;
        co_return;
    }
    int requests = 0;
};

template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

class SoundboardScaffoldTest : public SoundboardFixture {
protected:
    void SetUp() override
    {
        SoundboardFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        auto scope = std::make_shared<AppScope>();
        scope->provide(std::make_shared<SoundboardAppInputs>(appInputs()));
        scope->provide(std::make_shared<SoundboardScreenInputs>(screenInputs()));
        scope->provide(borrowed(*m_assetMetadata));
        scope->provide(borrowed(*m_audioService));
        scope->provide(m_pageView);
        scope->provide<IWakeLock>(m_wakeLock);
        scope->provide<ISoundboardMessages>(m_messages);
        m_scope = scope;
        QObject::connect(m_pageView.get(), &PageViewCubit::pageCtrlChanged, [this] { ++m_reloads; });
    }

    void TearDown() override
    {
        m_window.reset();
        SoundboardFixture::TearDown();
    }

    SoundboardScaffold& show(QSize window)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(window);
        m_scaffold = new SoundboardScaffold(m_scope, m_window.get());
        m_scaffold->setGeometry(QRect(QPoint(0, 0), window));
        m_window->show();
        tests::drainEvents();
        return *m_scaffold;
    }

    void select()
    {
        RecoverSnapshot snapshot;
        snapshot.universeId = soundboard::kUniverseId;
        snapshot.presetId = soundboard::kPresetId;
        m_selection.emitState(SelectionManagerSelectedState(m_preset.universe(), m_preset, snapshot));
        tests::drainEvents();
    }

    void setEditMode(bool on, std::optional<QString> error = std::nullopt)
    {
        EditModeState state;
        state.isEditMode = on;
        state.errorMsg = std::move(error);
        m_editMode.emitState(state);
        tests::drainEvents();
    }

    // Presses and releases whatever the pointer would hit at the window's point, as the
    // application's own delivery does.
    void clickAt(QPoint point)
    {
        QWidget* target = m_window->childAt(point);
        if (target == nullptr) {
            target = m_window.get();
        }
        const QPoint local = target->mapFrom(m_window.get(), point);
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        tests::drainEvents();
        QTest::mouseRelease(target, Qt::LeftButton, {}, local);
        tests::drainEvents();
    }

    void press(RoundRaisedButton* button)
    {
        RoundPressedButton* body = button->body();
        clickAt(body->mapTo(m_window.get(), body->bodyRect().center().toPoint()));
    }

    std::shared_ptr<PageViewCubit> m_pageView = std::make_shared<PageViewCubit>();
    std::shared_ptr<CountingWakeLock> m_wakeLock = std::make_shared<CountingWakeLock>();
    std::shared_ptr<RecordingMessages> m_messages = std::make_shared<RecordingMessages>();
    std::shared_ptr<const AppScope> m_scope;
    std::unique_ptr<QWidget> m_window;
    SoundboardScaffold* m_scaffold = nullptr;
    int m_reloads = 0;
};

TEST_F(SoundboardScaffoldTest, BodyOnlyWhileSelectedAndLoadedAndNewOnEachMount)
{
    SoundboardScaffold& scaffold = show({ 1280, 800 });
    EXPECT_EQ(scaffold.body(), nullptr);
    EXPECT_NE(scaffold.loadingIndicator(), nullptr);
    const int requestsBefore = m_wakeLock->requests;
    EXPECT_GE(requestsBefore, 1);

    select();
    ASSERT_NE(scaffold.body(), nullptr);
    EXPECT_EQ(scaffold.loadingIndicator(), nullptr);
    QPointer<SoundboardBody> first = scaffold.body();
    ASSERT_NE(first->holders(), nullptr);
    EXPECT_EQ(first->scope()->find<PlaybackControlsBloc>().get(), &first->holders()->playbackControls());
    EXPECT_EQ(m_reloads, 1);
    EXPECT_EQ(m_wakeLock->requests, requestsBefore + 1);

    m_selection.emitState(SelectionManagerInitialState());
    tests::drainEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(scaffold.loadingIndicator(), nullptr);

    select();
    ASSERT_NE(scaffold.body(), nullptr);
    EXPECT_EQ(m_reloads, 2);
    EXPECT_EQ(m_wakeLock->requests, requestsBefore + 3);
}

TEST_F(SoundboardScaffoldTest, ToolbarAndSideSizes)
{
    struct Case {
        QSize window;
        int toolbar;
        int side;
    };
    for (const Case& c : { Case { { 768, 1024 }, 72, 132 }, Case { { 1280, 800 }, 54, 56 } }) {
        SoundboardScaffold& scaffold = show(c.window);
        EXPECT_EQ(scaffold.toolbarHeight(), c.toolbar);
        EXPECT_EQ(scaffold.menuButtonMock()->width(), c.side);
        EXPECT_EQ(scaffold.menuButton()->objectName(), QStringLiteral("hamburger_menu_button_key"));
    }
}

TEST_F(SoundboardScaffoldTest, BarHeightAndInertInEditMode)
{
    for (const auto& [window, height] :
        { std::pair { QSize(1280, 800), 104 }, std::pair { QSize(360, 640), 76 } }) {
        SoundboardScaffold& scaffold = show(window);
        select();
        ASSERT_NE(scaffold.body(), nullptr);
        EXPECT_EQ(scaffold.body()->transportBarMock()->minimumHeight(), height);
    }
    auto events = std::make_shared<tests::AddedEvents>();
    BlocBase::setObserver(events);
    setEditMode(true);
    PlaybackControlsPlayButton* play = m_scaffold->body()->transportBar()->playButton();
    EXPECT_EQ(play->objectName(), QStringLiteral("play_button_key"));
    clickAt(play->mapTo(m_window.get(), play->rect().center()));
    EXPECT_EQ(events->count(QStringLiteral("AudioServiceBloc:AudioServicePlay")), 0)
        << events->events.join(',').toStdString();
    setEditMode(false);
    clickAt(play->mapTo(m_window.get(), play->rect().center()));
    EXPECT_EQ(events->count(QStringLiteral("AudioServiceBloc:AudioServicePlay")), 1);
    BlocBase::setObserver(nullptr);
}

TEST_F(SoundboardScaffoldTest, DrawerOnlyThroughMenuButtonAndNotInEditMode)
{
    SoundboardScaffold& scaffold = show({ 1280, 800 });
    EXPECT_FALSE(scaffold.isDrawerOpen());
    // A drag from the window's edge opens nothing.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(1, 400));
    QTest::mouseMove(m_window.get(), QPoint(300, 400));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(300, 400));
    EXPECT_FALSE(scaffold.isDrawerOpen());

    setEditMode(true);
    press(scaffold.menuButton());
    EXPECT_FALSE(scaffold.isDrawerOpen());

    setEditMode(false);
    press(scaffold.menuButton());
    EXPECT_TRUE(scaffold.isDrawerOpen());
    EXPECT_EQ(SoundboardScaffold::current(), &scaffold);
    SoundboardScaffold::current()->closeDrawer();
    EXPECT_FALSE(scaffold.isDrawerOpen());
}

TEST_F(SoundboardScaffoldTest, EditModeErrorShownOncePerText)
{
    show({ 1280, 800 });
    select();
    setEditMode(true, QStringLiteral("Slot is taken"));
    setEditMode(true, QStringLiteral("Slot is taken"));
    setEditMode(false, QStringLiteral("Slot is taken"));
    setEditMode(false, QStringLiteral("Name is empty"));
    EXPECT_EQ(m_messages->shown,
        QStringList({ QStringLiteral("dialog:Edit mode error:Slot is taken"),
            QStringLiteral("dialog:Edit mode error:Name is empty") }));
}

TEST_F(SoundboardScaffoldTest, SkinImagesOnlyFromInsideTheSkinFolder)
{
    QTemporaryDir skin;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(skin.filePath(QStringLiteral("icon.png"))));
    QFile junk(skin.filePath(QStringLiteral("background.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    EXPECT_FALSE(SoundboardScaffold::skinImage(skin.path(), QStringLiteral("icon.png")).isNull());
    for (const QString& name : { QStringLiteral("background.png"), QStringLiteral("../icon.png"),
             QStringLiteral("/etc/passwd"), QStringLiteral("missing.png") }) {
        EXPECT_TRUE(SoundboardScaffold::skinImage(skin.path(), name).isNull()) << name.toStdString();
    }
}

TEST_F(SoundboardScaffoldTest, GalleryLoadingAndBoard)
{
    SoundboardScaffold& scaffold = show({ 1280, 800 });
    tests::saveToGallery(m_window->grab().toImage(), QStringLiteral("soundboard_loading"));
    select();
    ASSERT_NE(scaffold.body(), nullptr);
    tests::saveToGallery(m_window->grab().toImage(), QStringLiteral("soundboard_board"));
}

} // namespace
} // namespace sonorell::testing
