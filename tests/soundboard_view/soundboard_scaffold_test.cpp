// The soundboard's chrome and body on the installed board: the body only while a preset is
// selected and loaded, new holders on each mount, the bar's size and edit-mode inertness, the
// drawer only through the menu button, the body's errors shown once per text, and the logo's
// question before the shop opens.
#include "common/blocs/page_view/page_view_cubit.h"
#include "common/constants/app_switches.h"
#include "common/constants/main_colors.h"
#include "common/widgets/buttons/round_pressed_button.h"
#include "common/widgets/buttons/round_raised_button.h"
#include "common/widgets/indicators/ignore_mock.h"
#include "features/soundboard/blocs/playback_controls/playback_controls_bloc.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/utils/task_utils.h"
#include "common/services/usage_tracking/usage_tracker.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_texts.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/soundboard/blocs/local_selection/local_selection_bloc.h"
#include "features/soundboard/view/soundboard_messages.h"
#include "features/soundboard/view/playback_controls_play_button.h"
#include "features/soundboard/view/playback_controls_view.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/added_events.h"
#include "support/offscreen_render.h"
#include "support/soundboard_fixture.h"
#include "support/usage_recorder.h"
#include "support/virtual_animation_clock.h"
#include "utils/instance_cache/app_scope.h"
#include "support/recording_url_opener.h"
#include "support/gui/widget_render.h"
#include "support/reported_errors.h"
#include "support/test_protected_settings.h"
#include "widgets/dialogs/dialog_test_support.h"
#include "common/widgets/dialogs/link_notice.h"
#include "common/widgets/dialogs/redirect_dialog.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>

namespace sonorell::testing {
namespace {

// Counts the requests and finishes each at once, so a test can tell how often the screen asked to
// be kept awake.
class CountingWakeLock : public IWakeLock {
public:
    QCoro::Task<void> enable() override
    {
        ++requests;
        co_return;
    }
    int requests = 0;
};

// The result owns nothing, so the fixture's objects are not deleted with a scope; they must live
// longer than the window that uses it.
template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

class SoundboardScaffoldTest : public SoundboardFixture {
protected:
    // The base may stop with a fatal failure and leave its objects unbuilt. This function still
    // runs on after that, hence the check before anything is connected.
    void SetUp() override
    {
        SoundboardFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        QObject::connect(m_pageView.get(), &PageViewCubit::pageCtrlChanged, [this] { ++m_reloads; });
    }

    // The widgets use holders that the base owns, so the window has to go before the base tears
    // them down.
    void TearDown() override
    {
        m_window.reset();
        SoundboardFixture::TearDown();
    }

    // Builds a fresh window, scope and scaffold on each call and destroys the previous window, so
    // references from an earlier call are no longer valid. The window owns the scaffold;
    // m_scaffold only points to the latest one.
    SoundboardScaffold& show(QSize window)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(window);
        auto scope = std::make_shared<AppScope>();
        scope->provide(std::make_shared<SoundboardAppInputs>(appInputs()));
        scope->provide(std::make_shared<SoundboardScreenInputs>(screenInputs()));
        scope->provide(borrowed(*m_assetMetadata));
        scope->provide(borrowed(*m_audioService));
        scope->provide(m_pageView);
        scope->provide<IWakeLock>(m_wakeLock);
        scope->provide<IUrlOpener>(m_opener);
        // Only a test that fills m_settings before calling this gets its own settings handler; the
        // others run without one in the scope.
        if (m_settings) {
            scope->provide<ISRSIH>(m_settings->handler);
        }
        // The messages are tied to this window, which is why tests look for snack bars and dialogs
        // on m_window.
        scope->provide<ISoundboardMessages>(std::make_shared<SoundboardMessages>(m_window.get()));
        m_scaffold = new SoundboardScaffold(scope, m_window.get());
        m_scaffold->setGeometry(QRect(QPoint(0, 0), window));
        m_window->show();
        tests::drainEvents();
        return *m_scaffold;
    }

    // Puts the selected state straight into the source, without a real selection run; the preset
    // is the one the fixture has installed.
    void select()
    {
        RecoverSnapshot snapshot;
        snapshot.universeId = soundboard::kUniverseId;
        snapshot.presetId = soundboard::kPresetId;
        m_selection.emitState(SelectionManagerSelectedState(m_preset.universe(), m_preset, snapshot));
        tests::drainEvents();
    }

    // The state is built anew each time, so a call without an error text also clears an earlier
    // one.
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
        // The hit test finds the deepest child at the point, so a widget lying over the target
        // receives the click instead. That is how the tests notice a blocked control.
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

    // Aims at the middle of the visible shape, not of the widget, whose rectangle may be larger
    // than what is drawn.
    void press(RoundRaisedButton* button)
    {
        RoundPressedButton* body = button->body();
        clickAt(body->mapTo(m_window.get(), body->bodyRect().center().toPoint()));
    }

    std::shared_ptr<tests::RecordingUrlOpener> m_opener = std::make_shared<tests::RecordingUrlOpener>();
    // Stays empty unless a test needs special settings.
    std::unique_ptr<tests::TestProtectedSettings> m_settings;
    std::shared_ptr<PageViewCubit> m_pageView = std::make_shared<PageViewCubit>();
    std::shared_ptr<CountingWakeLock> m_wakeLock = std::make_shared<CountingWakeLock>();
    std::unique_ptr<QWidget> m_window;
    SoundboardScaffold* m_scaffold = nullptr;
    // Raised by each page signal of m_pageView; the mount test expects one per new body.
    int m_reloads = 0;
};

TEST_F(SoundboardScaffoldTest, BodyOnlyWhileSelectedAndLoadedAndNewOnEachMount)
{
    SoundboardScaffold& scaffold = show({ 1280, 800 });
    EXPECT_EQ(scaffold.body(), nullptr);
    EXPECT_NE(scaffold.loadingIndicator(), nullptr);
    // Showing the loading screen has already asked for the wake lock, so the later checks count
    // from this number.
    const int requestsBefore = m_wakeLock->requests;
    EXPECT_GE(requestsBefore, 1);

    select();
    ASSERT_NE(scaffold.body(), nullptr);
    EXPECT_EQ(scaffold.loadingIndicator(), nullptr);
    // The guarded pointer turns null when the body is deleted, which tells a real rebuild from a
    // body that was merely hidden.
    QPointer<SoundboardBody> first = scaffold.body();
    ASSERT_NE(first->holders(), nullptr);
    // The scope inside the body must offer the very holder the body owns, not a second one of the
    // same type.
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
    // One request each for the first selection, the return to loading and the second selection
    // makes three.
    EXPECT_EQ(m_wakeLock->requests, requestsBefore + 3);
}

TEST_F(SoundboardScaffoldTest, ToolbarAndSideSizes)
{
    // The upright window has the taller bar and the wide side parts, 72 and 132; the broad one has
    // 54 and 56.
    struct Case {
        QSize window;
        int toolbar;
        int side;
    };
    for (const Case& c : { Case { { 768, 1024 }, 72, 132 }, Case { { 1280, 800 }, 54, 56 } }) {
        SoundboardScaffold& scaffold = show(c.window);
        EXPECT_EQ(scaffold.toolbarHeight(), c.toolbar);
        EXPECT_EQ(scaffold.menuButton()->objectName(), QStringLiteral("hamburger_menu_button_key"));
        // The half pills' visible shapes keep the side's width and touch the window's edges; the
        // logo stays inside its pill, which shows around it.
        const auto shown = [&](QWidget* part, const QRectF& rect) {
            return rect.translated(part->mapTo(m_window.get(), QPoint(0, 0)));
        };
        RoundPressedButton* menu = scaffold.menuButton()->body();
        RoundPressedButton* logo = scaffold.logoButton()->body();
        const QRectF menuPill = shown(menu, menu->bodyRect());
        const QRectF logoPill = shown(logo, logo->bodyRect());
        EXPECT_DOUBLE_EQ(menuPill.width(), c.side) << c.window.width();
        EXPECT_DOUBLE_EQ(menuPill.left(), 0);
        EXPECT_DOUBLE_EQ(logoPill.width(), c.side);
        // These are QRectF values, whose right edge is left plus width, so the exact window width
        // is expected and not one less.
        EXPECT_DOUBLE_EQ(logoPill.right(), c.window.width());
        EXPECT_DOUBLE_EQ(logoPill.height(), menu->bodyHeight());
        const QRectF picture = shown(logo->content(), logo->content()->rect());
        EXPECT_TRUE(logoPill.contains(picture)) << c.window.width();
        EXPECT_LT(picture.height(), logoPill.height());
    }
}

// The scaffold tells the window it paints its whole box itself (so the window does not fill its
// background beneath it), with its gradient alone: every pixel it paints must be opaque, in both
// palettes.
TEST_F(SoundboardScaffoldTest, PaintsEveryPixelOfItsBoxOpaque)
{
    // The switch and the palette are set together and before show, so the scaffold is built and
    // painted with the same choice.
    for (const bool legacy : { false, true }) {
        appSwitches().useOldColorPalette = legacy;
        MainColors::applyPalette(legacy);
        SoundboardScaffold& scaffold = show({ 1280, 800 });
        select();
        ASSERT_TRUE(scaffold.testAttribute(Qt::WA_OpaquePaintEvent));
        // Twice the size with a ratio of 2 checks device pixels, where an edge between two logical
        // pixels could let something through.
        QImage image(scaffold.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // Starting from transparent, a pixel nobody painted, or one painted only partly opaque,
        // keeps an alpha below 255 and is counted.
        image.fill(Qt::transparent);
        // Its own painting and its children's, without the window's background.
        scaffold.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            transparent += static_cast<int>(
                std::count_if(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) < 255; }));
        }
        EXPECT_EQ(transparent, 0) << legacy;
    }
    // Later tests expect the current palette, and both settings are global.
    appSwitches().useOldColorPalette = false;
    MainColors::applyPalette(false);
}

TEST_F(SoundboardScaffoldTest, BarHeightAndInertInEditMode)
{
    // The bar is 104 high in the large window and 76 in the small one. After the loop the small
    // window remains, and the edit-mode part below works on it.
    for (const auto& [window, height] :
        { std::pair { QSize(1280, 800), 104 }, std::pair { QSize(360, 640), 76 } }) {
        SoundboardScaffold& scaffold = show(window);
        select();
        ASSERT_NE(scaffold.body(), nullptr);
        EXPECT_EQ(scaffold.body()->transportBarMock()->minimumHeight(), height);
    }
    // Installed only now, so the count covers the two clicks and nothing from building the board.
    auto events = std::make_shared<tests::AddedEvents>();
    BlocBase::setObserver(events);
    setEditMode(true);
    PlaybackControlsPlayButton* play = m_scaffold->body()->transportBar()->playButton();
    EXPECT_EQ(play->objectName(), QStringLiteral("play_button_key"));
    // The click goes by position through the hit test, so whatever covers the bar in edit mode can
    // catch it.
    clickAt(play->mapTo(m_window.get(), play->rect().center()));
    EXPECT_EQ(events->count(QStringLiteral("AudioServiceBloc:AudioServicePlay")), 0)
        << events->events.join(',').toStdString();
    setEditMode(false);
    // The same click at the same point now counts once, which proves that the earlier zero came
    // from edit mode and not from a missed button.
    clickAt(play->mapTo(m_window.get(), play->rect().center()));
    EXPECT_EQ(events->count(QStringLiteral("AudioServiceBloc:AudioServicePlay")), 1);
    BlocBase::setObserver(nullptr);
}

TEST_F(SoundboardScaffoldTest, DrawerOnlyThroughMenuButtonAndNotInEditMode)
{
    // Made before the scaffold, so the drawer's slide runs on virtual time from the start.
    tests::VirtualAnimationClock clock;
    SoundboardScaffold& scaffold = show({ 1280, 800 });
    EXPECT_FALSE(scaffold.isDrawerOpen());
    // A drag from the window's edge opens nothing.
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(1, 400));
    QTest::mouseMove(m_window.get(), QPoint(300, 400));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(300, 400));
    EXPECT_FALSE(scaffold.isDrawerOpen());

    setEditMode(true);
    // The menu button itself is pressed, so this covers more than the drag: even the permitted way
    // does nothing while editing.
    press(scaffold.menuButton());
    EXPECT_FALSE(scaffold.isDrawerOpen());

    setEditMode(false);
    press(scaffold.menuButton());
    EXPECT_TRUE(scaffold.isDrawerOpen());
    // It slides in from the left edge.
    EXPECT_EQ(scaffold.drawer()->x(), -scaffold.drawer()->width());
    clock.advance(SoundboardScaffold::kDrawerSlide / 2);
    EXPECT_GT(scaffold.drawer()->x(), -scaffold.drawer()->width());
    EXPECT_LT(scaffold.drawer()->x(), 0);
    // Half a slide is already done, so a whole further one goes past the end; the drawer must stop
    // at 0.
    clock.advance(SoundboardScaffold::kDrawerSlide);
    EXPECT_EQ(scaffold.drawer()->x(), 0);

    EXPECT_EQ(SoundboardScaffold::current(), &scaffold);
    SoundboardScaffold::current()->closeDrawer();
    EXPECT_FALSE(scaffold.isDrawerOpen());
    // Closing changes the state at once, but the drawer stays visible until it has slid out.
    EXPECT_TRUE(scaffold.drawer()->isVisible());
    clock.advance(2 * SoundboardScaffold::kDrawerSlide);
    EXPECT_FALSE(scaffold.drawer()->isVisible());
}

// The body's errors over the window: snack bars for location playback and the media session,
// the "Edit mode error" pop-up for edit mode, each once per new text.
TEST_F(SoundboardScaffoldTest, ErrorsShownOncePerNewText)
{
    SoundboardScaffold& scaffold = show({ 1280, 800 });
    select();
    ASSERT_NE(scaffold.body(), nullptr);
    SoundboardBodyHolders& holders = *scaffold.body()->holders();
    // Each call makes a new exception around the given text, so two errors differ in their text as
    // well as in their identity.
    const auto playbackError = [](const char* text) {
        return std::make_shared<const LocalPlaybackException>(
            std::make_exception_ptr(SRException(QString::fromLatin1(text))), QStringLiteral("LOC-FOREST"));
    };

    const auto first = playbackError("no page");
    holders.localSelection().add(LocalSelectionExceptionOccurred(first));
    tests::drainEvents();
    QPointer<SnackBar> shown = SnackBar::current(m_window.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), first->toString());
    holders.localSelection().add(LocalSelectionExceptionOccurred(first));
    tests::drainEvents();
    // Comparing the pointers shows that the bar still standing is the first one, not a new bar
    // with equal text.
    EXPECT_EQ(SnackBar::current(m_window.get()), shown.data()) << "the same text is not shown again";
    const auto second = playbackError("no stack");
    holders.localSelection().add(LocalSelectionExceptionOccurred(second));
    tests::drainEvents();
    ASSERT_NE(SnackBar::current(m_window.get()), nullptr);
    EXPECT_EQ(SnackBar::current(m_window.get())->text(), second->toString());

    // A second start of the media session fails and ends in its error state.
    m_audioService->add(AudioServiceInit());
    tests::drainEvents();
    ASSERT_NE(SnackBar::current(m_window.get()), nullptr);
    EXPECT_TRUE(SnackBar::current(m_window.get())->text().contains(QStringLiteral("already set")))
        << SnackBar::current(m_window.get())->text().toStdString();

    // Four states give two pop-ups: the repeat and the change of mode with the same text add none,
    // and only the new text opens the second.
    setEditMode(true, QStringLiteral("Slot is taken"));
    setEditMode(true, QStringLiteral("Slot is taken"));
    setEditMode(false, QStringLiteral("Slot is taken"));
    setEditMode(false, QStringLiteral("Name is empty"));
    const ModalLayer* layer = ModalLayer::of(m_window.get());
    ASSERT_EQ(layer->routeCount(), 2);
    // The top route is the latest pop-up, so it must carry the second text.
    const auto* dialog = qobject_cast<AttentionDialog*>(layer->topRoute()->content());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dialogTitle()->titleLabel()->text(), QStringLiteral("Edit mode error"));
    EXPECT_EQ(qobject_cast<QLabel*>(dialog->message())->text(), QStringLiteral("Name is empty"));
    tests::saveToGallery(m_window->grab().toImage(), QStringLiteral("soundboard_edit_mode_error"));
}

TEST_F(SoundboardScaffoldTest, LogoAsksBeforeOpeningTheShop)
{
    auto usage = std::make_shared<RecordingApplication>();
    // Registered before the press, so the recorder receives the button's usage entry.
    UsageTracker::instance().registerApplication(usage);
    SoundboardScaffold& scaffold = show({ 1280, 800 });
    press(scaffold.logoButton());
    // The press is recorded as soon as it happens, before the question is answered.
    EXPECT_EQ(usage->record, QStringList { QStringLiteral("LogoButton") });
    const ModalLayer* layer = ModalLayer::of(m_window.get());
    ASSERT_EQ(layer->routeCount(), 1);
    const auto* dialog = qobject_cast<AttentionDialog*>(layer->topRoute()->content());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(
        qobject_cast<QLabel*>(dialog->message())->text(), QString::fromLatin1(DialogTexts::kRedirectMessage));
}

// Where nothing may have shown the product page (a launcher started that cannot tell, or nothing
// took it), a message over the board names its address; a page known to be open needs none.
TEST_F(SoundboardScaffoldTest, LogoNamesTheShopAddressWhereNoBrowserMayHaveOpenedIt)
{
    const QString address = QStringLiteral("https://shop.example.test/sonorell");
    nlohmann::json settings = tests::TestProtectedSettings::defaults();
    settings["ShopUri"] = address.toStdString();
    // Must exist before show is called, because the scope takes the settings handler only then.
    m_settings = std::make_unique<tests::TestProtectedSettings>(settings);
    tests::ReportedErrors errors;
    // As the program's start-up does: tasks nobody awaits report to the central handler.
    setDetachedErrorSink([](std::exception_ptr error) { SRExceptionHandler::instance().reportError(error); });
    // The first flag says whether the opener accepts the address, the second whether it knows that
    // a page opened. A null lead means that no message may appear.
    struct Case {
        const char* name;
        bool launches;
        bool confirms;
        const char* lead;
    };
    for (const Case& c : { Case { "opened", true, true, nullptr },
             Case { "handed on", true, false, LinkNotice::kBrowserMayNotOpen },
             Case { "refused", false, false, LinkNotice::kNoBrowser } }) {
        SCOPED_TRACE(c.name);
        m_opener->launches = c.launches;
        m_opener->confirms = c.confirms;
        SoundboardScaffold& scaffold = show({ 1000, 800 });
        press(scaffold.logoButton());
        ModalRoute* route = ModalLayer::of(m_window.get())->topRoute();
        ASSERT_NE(route, nullptr);
        // Only the answer to the question starts the opening; the press on the logo alone just
        // asks.
        tests::tap(tests::labelled(route, QStringLiteral("Yes")));
        tests::drainEvents();
        const SnackBar* bar = SnackBar::current(m_window.get());
        // The address is handed to the opener in all three cases, even in the one where it is
        // refused.
        EXPECT_EQ(m_opener->opened, QStringList { address });
        if (!c.lead) {
            EXPECT_EQ(bar, nullptr);
        } else {
            ASSERT_NE(bar, nullptr);
            // The message is the lead text followed directly by the full address, so the user can
            // open the page by hand.
            EXPECT_EQ(bar->text(), QString::fromLatin1(c.lead) + address);
            tests::saveToGalleryInBothPalettes(*m_window,
                QStringLiteral("soundboard_shop_address_") + QString::fromLatin1(c.name).replace(' ', '_'));
        }
        // Emptied so that the next round again expects exactly one address.
        m_opener->opened.clear();
    }
    // Nothing took it: the failure still reaches the central handler, as before.
    setDetachedErrorSink({});
    // Three rounds ran but only one error is expected: the refused launch reports, while a launch
    // that cannot be confirmed gives a message and no error.
    EXPECT_EQ(errors.texts(), QStringList { QString::fromLatin1(RedirectDialog::kCouldNotLaunch) + address });
}

TEST_F(SoundboardScaffoldTest, SkinImagesOnlyFromInsideTheSkinFolder)
{
    QTemporaryDir skin;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(skin.filePath(QStringLiteral("icon.png"))));
    // The name and place are acceptable but the content cannot be read as a picture, which must
    // give a null image just like a missing file.
    QFile junk(skin.filePath(QStringLiteral("background.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    // The same folder does yield an image for a readable file, so the null results below are not
    // caused by the folder.
    EXPECT_FALSE(SoundboardScaffold::skinImage(skin.path(), QStringLiteral("icon.png")).isNull());
    // Besides the unreadable file, these are a path that climbs out of the folder, an absolute
    // path and a name that does not exist.
    for (const QString& name : { QStringLiteral("background.png"), QStringLiteral("../icon.png"),
             QStringLiteral("/etc/passwd"), QStringLiteral("missing.png") }) {
        EXPECT_TRUE(SoundboardScaffold::skinImage(skin.path(), name).isNull()) << name.toStdString();
    }
}

// The board itself is rendered where the edit-mode holder is offered, with the control panel.
TEST_F(SoundboardScaffoldTest, GalleryLoading)
{
    // Nothing is selected here, so the picture shows the loading indicator in place of the body.
    show({ 1280, 800 });
    tests::saveToGallery(m_window->grab().toImage(), QStringLiteral("soundboard_loading"));
}

} // namespace
} // namespace sonorell::testing
