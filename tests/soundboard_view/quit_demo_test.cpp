// Leaving demo mode through the quit-demo button and its dialog, over the real demo-mode, user
// and update holders on an encrypted database and the loopback back end: nothing outside demo
// mode, the re-login of the user from before the demo, its failures kept on screen, and the
// title's swap between the music title and the button.
#include "common/blocs/update_orchestration_fixture.h"
#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "core/startup/miscellaneous_startup.h"
#include "common/blocs/selection_manager/suspend_service.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/data_providers/locsit_music_map/db_locsit_music_data_provider.h"
#include "common/data_providers/preferences/preferences.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/data_providers/universe/db_universe_data_provider.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/repositories/locsit_music/locsit_music_repository.h"
#include "common/repositories/universe/universe_repository.h"
#include "common/services/srmap/sr_map_update_service.h"
#include "common/services/asset_integrity/sri_asset_integrity_service.h"
#include "common/services/download/automated_music_download_service.h"
#include "common/services/download/deleted_assets_cache.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/download/download_manager.h"
#include "common/services/download/download_service.h"
#include "common/services/universe/universe_service.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/soundboard/services/quit_demo_mode.h"
#include "features/soundboard/view/music_info_display.h"
#include "features/soundboard/view/quit_demo_dialog.h"
#include "features/soundboard/view/quit_demo_mode_button.h"
#include "features/soundboard/view/soundboard_scaffold.h"
#include "support/alias_service_parts.h"
#include "support/offscreen_render.h"
#include "support/reported_errors.h"
#include "support/scripted_install_queue.h"
#include "support/virtual_animation_clock.h"
#include "utils/bloc_observer/sonorell_bloc_observer.h"
#include "utils/instance_cache/app_scope.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace sonorell::tests {
namespace {

// The individual re-login succeeds with this password and is turned down with the other.
// expectNoPasswordLogged searches the log for both in plain text.
const QString kPassword = QStringLiteral("a+b c");
const QString kWrongPassword = QStringLiteral("not-the-pa55word");

// The application's observer, with every added event kept as "<holder>:<event>".
class RecordingObserver final : public BlocObserver {
public:
    // The application's observer still handles each event first, so whatever it logs during a test
    // is in the capture that expectNoPasswordLogged reads.
    void onEvent(const BlocBase& bloc, const ObservedValue& event) override
    {
        m_logged.onEvent(bloc, event);
        events << bloc.typeName() + QLatin1Char(':') + event.typeName();
    }
    void onTransition(const BlocBase& bloc, const ObservedTransition& transition) override
    {
        m_logged.onTransition(bloc, transition);
    }

    // Kept in order of arrival, since one test compares the order of the quit's steps. The fixture
    // empties it after set-up and after each switch to demo mode.
    QStringList events;

private:
    SonorellBlocObserver m_logged;
};

// Demo links carry no choices here.
class NoChoices final : public IDemoLinkParser {
public:
    // The link is ignored, so the address that enableDemo passes has no influence on the result.
    DemoLinkParseResult parse(const QString&) override { return { true, {} }; }
};

// Uses the aliasing constructor with an empty owner: the pointer refers to the object but never
// deletes it. The real owner must therefore outlive each scope that is handed the result.
template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// Builds the holders by hand, signs in twice and leaves demo mode off with the anonymous account
// active. Tests then go through enableDemo, showButton and openDialog, in that order, and read the
// outcome from the holders' states, the recorded events and the log.
class QuitDemoTest : public CatalogueTest {
public:
    QuitDemoTest()
    {
        // The title's logo, as the start-up loads it.
        MiscellaneousStartup::loadLauncherIcon();
        waitForTask(preferences.load());
        // Installed before any holder is built, so the events of the set-up pass through it too;
        // they are removed at the end of this constructor.
        BlocBase::setObserver(observer);
        // The map update service and the update pages read these from the locator.
        ServiceLocator::instance().registerSingleton<SRIContentUpdateInfo>(updateInfo);
        ServiceLocator::instance().registerSingleton<DeletedAssetsCache>(deletedAssets);
        // Both routes answer with empty lists, so the update run finds no owned aliases to work
        // on.
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", Json::array() } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(Json::array()));
        // The back end's catalogue is never empty.
        Catalogue catalogue;
        catalogue.add({ 1, { QStringLiteral("aliasProductionCode=LOC-1") } });
        serve(catalogue);
        // The catalogue must be in the metadata before the services below are built on it and an
        // update can start.
        waitForTask(metadata->updateData());

        const auto musicMaps = std::make_shared<LocSitMusicRepository>(
            std::make_shared<DbLocSitMusicDataProvider>(ServiceLocator::instance().get<Db>()));
        const auto universeProvider = std::make_shared<DbUniverseDataProvider>();
        downloadService = std::make_shared<DownloadService>(api, metadata, aliases,
            std::make_shared<DownloadFileManager>(downloads.path()), platformClient, musicMaps, updateInfo,
            [](const QString&) { return std::optional<double>(1e6); });
        downloadBloc
            = std::make_unique<DownloadBloc>(std::make_shared<DownloadManager>(downloadService), updateInfo);
        // The run works on the download holder made just above. That one is declared earlier in
        // the class, so it is also destroyed later.
        updates = std::make_unique<UpdateOrchestrationBloc>(suspend, *downloadBloc, installs, downloadService,
            aliasParts.service,
            std::make_shared<UniverseService>(std::make_shared<DbPresetDataDataprovider>(), universeProvider,
                std::make_shared<UniverseRepository>(universeProvider)),
            std::make_shared<AutomatedMusicDownloadService>(metadata, aliases, musicMaps, updateInfo),
            std::make_shared<SRMapUpdateService>(downloadService), std::make_shared<GivenIntegrity>(),
            deletedAssets, updateInfo);
        userBloc = std::make_unique<UserBloc>(api, authenticator, factory, users, aliasParts.service);
        demoMode = std::make_unique<DemoModeBloc>(downloadService,
            std::make_shared<DbPresetDataDataprovider>(), storage, std::make_shared<NoChoices>());

        // The gm account of the fixture is signed in; during the demo the shared anonymous
        // account is.
        userBloc->add(UserInitiated());
        runUntil([this] { return std::holds_alternative<UserLoggedInState>(userBloc->state()); });
        // The second sign-in replaces the gm account by the anonymous one. A test that ends with
        // the gm account signed in has therefore really gone through a re-login.
        userBloc->add(UserAnonymousLoggedIn());
        // Waiting for the logged-in state alone would end at once, because the gm sign-in has
        // already reached it; only the anonymous flag tells the two apart.
        runUntil([this] {
            const auto* signedIn = std::get_if<UserLoggedInState>(&userBloc->state());
            return signedIn && signedIn->user.isAnonymous();
        });
        // The demo holder must have settled on its disabled state before a test asks it to enable
        // or disable anything.
        runUntil([this] { return std::holds_alternative<DemoDisabled>(demoMode->state()); });

        // The scope gets borrowed pointers, so the holders stay owned by the fixture, and its
        // destructor can close them while the scope still exists.
        scope->provide(borrowed(*demoMode));
        scope->provide(borrowed(*userBloc));
        scope->provide(borrowed(*updates));
        scope->provide<ITimeoutScheduler>(timers);
        // The sign-ins above were recorded as user events; without this, sentByQuit would report
        // them as sent by the button.
        observer->events.clear();
    }
    // The order matters: the window goes first because its widgets use the holders, then the
    // requests end, then the holders close. The draining in between delivers what each step has
    // queued. The observer is installed globally, so it is taken out at the end, before the next
    // test.
    ~QuitDemoTest() override
    {
        window.reset();
        // The re-login a test left waiting ends while the holders it reports to are open.
        endRequests();
        drainEvents();
        demoMode->close();
        userBloc->close();
        updates->close();
        drainEvents();
        BlocBase::setObserver(nullptr);
    }

    // Runs the real event loop for up to 20 seconds, then drains what the met condition has
    // queued. On a time-out the ASSERT marks the test as failed and leaves only this function, so
    // the caller goes on with its next line.
    void runUntil(const std::function<bool()>& done)
    {
        ASSERT_TRUE(QTest::qWaitFor(done, 20000));
        drainEvents();
    }

    // The previous user travels inside the event. The quit later signs in this user, not the one
    // the fixture happened to sign in first.
    void enableDemo(const User& previous)
    {
        demoMode->add(DemoEnableRequested(previous, QUrl(QStringLiteral("sonorell://demo?x=1"))));
        runUntil([this] { return std::holds_alternative<DemoEnabled>(demoMode->state()); });
        // From here on the list holds only what the test itself causes, so sentByQuit can be
        // compared with an exact list.
        observer->events.clear();
        // The stored users are told apart by their time: the re-login comes later.
        timers->advance(std::chrono::seconds(1));
    }

    // The id stays the same whatever the password, so the rejected and the accepted login concern
    // the same account.
    User previousGm(const QString& password) const
    {
        return User(
            QStringLiteral("c-1"), QStringLiteral("gm@example.test"), password, QStringLiteral("gm"), false);
    }

    // Each call replaces the window, and with it the earlier button and any dialog still standing
    // over it. The window owns the button, so the returned reference lasts only until the next
    // call or the end of the test.
    QuitDemoModeButton& showButton()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        auto* button = new QuitDemoModeButton(scope, window.get());
        button->setGeometry(QRect(QPoint(300, 20), button->sizeHint()));
        window->show();
        drainEvents();
        return *button;
    }

    // Events are drained between press and release, so the widget has reacted to the press before
    // the release arrives, as with a real pointer.
    static void click(QWidget* widget)
    {
        const QPoint inside = widget->rect().center();
        QTest::mousePress(widget, Qt::LeftButton, {}, inside);
        drainEvents();
        QTest::mouseRelease(widget, Qt::LeftButton, {}, inside);
        drainEvents();
    }

    // Presses the button and waits for its dialog to stand.
    QuitDemoDialog* openDialog(QuitDemoModeButton& button)
    {
        click(&button);
        // The dialog's entrance runs on the virtual clock and would not move on its own; half a
        // second lets it finish before a test clicks inside it.
        animations.advance(std::chrono::milliseconds(500));
        drainEvents();
        return dialog();
    }

    // Looks at the top route only, and gives null both when no route is open and when its content
    // is some other widget.
    QuitDemoDialog* dialog() const
    {
        const ModalRoute* route = ModalLayer::of(window.get())->topRoute();
        return route ? qobject_cast<QuitDemoDialog*>(route->content()) : nullptr;
    }

    // What reached the demo-mode and user holders, and the start of an update run.
    QStringList sentByQuit() const
    {
        QStringList sent;
        for (const QString& event : observer->events) {
            if (event.startsWith(QStringLiteral("DemoModeBloc:"))
                || event.startsWith(QStringLiteral("UserBloc:"))
                || event == QStringLiteral("UpdateOrchestrationBloc:StartUpdateOrchestrationEvent")) {
                sent << event;
            }
        }
        return sent;
    }

    // Counts over the whole capture, including earlier rounds of the same test. Callers take the
    // number beforehand and compare the difference.
    qsizetype logged(const QString& part) const { return errors.capture.messagesContaining(part).size(); }

    // Meant for the end of a test, when the login attempts have been logged. A failure prints the
    // whole line that contains the password.
    void expectNoPasswordLogged() const
    {
        for (const QString& line : errors.capture.lines()) {
            for (const QString& password : { kPassword, kWrongPassword }) {
                EXPECT_FALSE(line.contains(password)) << line.toStdString();
            }
        }
    }

    // The first member, so the capture is already running while the other members and the
    // constructor do their work, and is the last of them to go.
    ReportedErrors errors { true };
    // Moves animations only. Login time-outs run on the separate timers, so a test can advance one
    // without the other.
    VirtualAnimationClock animations;
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    // Must stay above the preferences, whose initialiser asks this folder for a path.
    QTemporaryDir folder;
    Preferences preferences { folder.filePath(QStringLiteral("prefs.json")) };
    PersistentStorage storage { secureStore };
    QTemporaryDir downloads;
    std::shared_ptr<DevContentUpdateInfo> updateInfo = std::make_shared<DevContentUpdateInfo>();
    std::shared_ptr<DeletedAssetsCache> deletedAssets = std::make_shared<DeletedAssetsCache>();
    // Must stay above aliasParts, which is initialised from it.
    std::shared_ptr<AliasRepository> aliases
        = std::make_shared<AliasRepository>(DbAliasDataProvider::instance());
    AliasServiceParts aliasParts { aliases };
    std::shared_ptr<DownloadService> downloadService;
    std::unique_ptr<DownloadBloc> downloadBloc;
    ScriptedInstallQueue installs;
    RecordingSuspend suspend;
    std::unique_ptr<UpdateOrchestrationBloc> updates;
    std::unique_ptr<UserBloc> userBloc;
    std::unique_ptr<DemoModeBloc> demoMode;
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
    // Declared last, so the widgets would go before the scope and the holders even without the
    // explicit reset in the destructor.
    std::unique_ptr<QWidget> window;
};

TEST_F(QuitDemoTest, OutsideDemoModeNothingIsSentAndTheDialogCloses)
{
    QuitDemoModeButton& button = showButton();
    EXPECT_EQ(button.objectName(), QStringLiteral("demo_mode_quit_button_key"));
    QuitDemoDialog* shown = openDialog(button);
    ASSERT_NE(shown, nullptr);
    // The dialog deletes itself when it closes. The guarded pointer turns null at that moment,
    // which is what the wait below looks for.
    QPointer<QuitDemoDialog> guard = shown;
    EXPECT_EQ(shown->titleLabel()->text(), QStringLiteral("Quit Demo"));

    click(shown->confirmButton());
    runUntil([&guard] { return guard.isNull(); });
    // Confirming with demo mode off closes the dialog, but asks for no disabling, no login and no
    // update.
    EXPECT_EQ(sentByQuit(), QStringList());
}

TEST_F(QuitDemoTest, CancelClosesWithoutSending)
{
    enableDemo(previousGm(kPassword));
    QPointer<QuitDemoDialog> shown = openDialog(showButton());
    ASSERT_FALSE(shown.isNull());
    click(shown->cancelButton());
    // The wait for the deletion comes before the check, so an event sent while the dialog closes
    // would be noticed as well.
    runUntil([&shown] { return shown.isNull(); });
    EXPECT_EQ(sentByQuit(), QStringList());
    EXPECT_TRUE(std::holds_alternative<DemoEnabled>(demoMode->state()));
}

// The user from before the demo signs in again after demo mode is off, and the content update
// starts with every flag off.
TEST_F(QuitDemoTest, ReLoginOfThePreviousUserStartsTheUpdate)
{
    // Each case pairs the user from before the demo with the one login event that fits: an
    // anonymous user needs no password, an individual one signs in with name and password.
    struct Case {
        const char* name;
        User previous;
        const char* login;
    };
    // Both cases run on the same fixture. The second starts with demo mode switched off by the
    // first, so enableDemo has to switch it on again.
    for (const Case& c :
        { Case { "anonymous", factory->createAnonymousUser(), "UserBloc:UserAnonymousLoggedIn" },
            Case { "individual", previousGm(kPassword), "UserBloc:UserIndividualLoggedIn" } }) {
        SCOPED_TRACE(c.name);
        enableDemo(c.previous);
        const qsizetype triggered = logged(QStringLiteral("Demo Mode Button: Trigger content download."));
        QPointer<QuitDemoDialog> shown = openDialog(showButton());
        ASSERT_FALSE(shown.isNull());
        click(shown->confirmButton());
        runUntil([&shown] { return shown.isNull(); });
        // The exact order is the rule here: demo mode goes off first, then the login is sent, and
        // the update start comes last.
        EXPECT_EQ(sentByQuit(),
            QStringList({ "DemoModeBloc:DemoDisableRequested", c.login,
                "UpdateOrchestrationBloc:StartUpdateOrchestrationEvent" }));
        EXPECT_TRUE(std::holds_alternative<DemoDisabled>(demoMode->state()));
        const auto* signedIn = std::get_if<UserLoggedInState>(&userBloc->state());
        ASSERT_NE(signedIn, nullptr);
        // The signed-in state alone would prove little, since the anonymous account was already
        // signed in before the click; the id shows whose login it is.
        EXPECT_EQ(signedIn->user.id(), c.previous.id());
        // With every flag off the run goes to its end without a summary to confirm.
        runUntil([this] { return updates->phase() == UpdateOrchestrationPhase::completed; });
        // The line from the first round is still in the capture, so each round must add exactly
        // one.
        EXPECT_EQ(logged(QStringLiteral("Demo Mode Button: Trigger content download.")), triggered + 1);
    }
    expectNoPasswordLogged();
}

// A failed re-login or one that never ends leaves demo mode off without the account: the dialog
// says so and stays until it is closed, and no update starts.
TEST_F(QuitDemoTest, FailedOrTimedOutReLoginIsShownAndStartsNoUpdate)
{
    struct Case {
        const char* name;
        bool backEndSilent;
        const char* shown;
    };
    // The password is wrong in both cases. An answering back end rejects it, while a silent one
    // never gets to say so, and the time limit decides.
    for (const Case& c : { Case { "rejected", false, QuitDemoMode::kRestoreFailed },
             Case { "time-out", true, QuitDemoMode::kTimedOut } }) {
        SCOPED_TRACE(c.name);
        enableDemo(previousGm(kWrongPassword));
        const QString failedLine = QStringLiteral("Quit demo failed: ") + QString::fromLatin1(c.shown);
        const QString reLoginFailed = QStringLiteral("Demo Mode Button: Re-login of previous user failed.");
        const qsizetype failedBefore = logged(failedLine);
        const qsizetype reLoginFailedBefore = logged(reLoginFailed);
        QPointer<QuitDemoDialog> shown = openDialog(showButton());
        ASSERT_FALSE(shown.isNull());
        // Held only after the dialog is open, so enabling demo mode runs normally and just the
        // re-login is left without an answer.
        restClient->held = c.backEndSilent;
        tokenClient->held = c.backEndSilent;
        click(shown->confirmButton());
        if (c.backEndSilent) {
            // Checks the limit from both sides: one millisecond before it the dialog is still
            // busy, and the single millisecond added afterwards makes it fail.
            timers->advance(QuitDemoMode::kLoginTimeout - std::chrono::milliseconds(1));
            drainEvents();
            EXPECT_EQ(shown->mode(), QuitDemoDialog::Mode::busy);
            EXPECT_FALSE(shown->titleLabel()->isVisible());
            EXPECT_FALSE(shown->confirmButton()->isVisible());
            EXPECT_TRUE(shown->loadingIndicator()->isVisible());
            timers->advance(std::chrono::milliseconds(1));
        }
        runUntil([&shown] { return shown->mode() == QuitDemoDialog::Mode::failed; });

        EXPECT_EQ(shown->messageLabel()->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(shown->closeButton()->isVisible());
        EXPECT_FALSE(shown->confirmButton()->isVisible());
        EXPECT_FALSE(observer->events.contains(
            QStringLiteral("UpdateOrchestrationBloc:StartUpdateOrchestrationEvent")));
        // Demo mode stays off although the login failed; the quit is not rolled back.
        EXPECT_TRUE(std::holds_alternative<DemoDisabled>(demoMode->state()));
        EXPECT_EQ(logged(failedLine), failedBefore + 1);
        // The line about a failed re-login belongs to a real rejection. On a time-out no answer
        // has come, so only the general failure line is added.
        EXPECT_EQ(logged(reLoginFailed), reLoginFailedBefore + (c.backEndSilent ? 0 : 1));
        click(shown->closeButton());
        runUntil([&shown] { return shown.isNull(); });
        restClient->held = false;
        tokenClient->held = false;
        // The requests released above can now end. The login must have left its running state
        // before the next round enables demo mode again.
        runUntil([this] { return !std::holds_alternative<UserIndividualLogging>(userBloc->state()); });
    }
    expectNoPasswordLogged();
}

TEST_F(QuitDemoTest, TitleShowsTheButtonWhileDemoModeIsOn)
{
    window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    // Built while demo mode is off, so the swap to the button has to come from the change of state
    // and not from the way the title was first built.
    auto* scaffold = new SoundboardScaffold(scope, window.get());
    scaffold->setGeometry(window->rect());
    window->show();
    drainEvents();
    EXPECT_EQ(scaffold->quitDemoButton(), nullptr);
    EXPECT_TRUE(scaffold->title()->isVisible());

    enableDemo(previousGm(kPassword));
    ASSERT_NE(scaffold->quitDemoButton(), nullptr);
    EXPECT_TRUE(scaffold->quitDemoButton()->isVisible());
    EXPECT_FALSE(scaffold->title()->isVisible());
    // The middle of the 1280 wide window is 640; one pixel is allowed for rounding when the width
    // is odd.
    EXPECT_LE(std::abs(scaffold->quitDemoButton()->geometry().center().x() - 640), 1);
    saveToGallery(window->grab().toImage(), QStringLiteral("soundboard_demo_title"));

    // Sent straight to the holder without the dialog, so the title has to follow the state,
    // whoever changed it.
    demoMode->add(DemoDisableRequested());
    runUntil([this] { return std::holds_alternative<DemoDisabled>(demoMode->state()); });
    EXPECT_EQ(scaffold->quitDemoButton(), nullptr);
    EXPECT_TRUE(scaffold->title()->isVisible());
}

TEST_F(QuitDemoTest, GalleryButtonAndDialog)
{
    enableDemo(previousGm(kPassword));
    QuitDemoModeButton& button = showButton();
    saveToGallery(button.grab().toImage(), QStringLiteral("quit_demo_button"));
    QPointer<QuitDemoDialog> shown = openDialog(button);
    ASSERT_FALSE(shown.isNull());
    saveToGallery(window->grab().toImage(), QStringLiteral("quit_demo_dialog_asking"));
    // Without an answer the dialog stays busy for as long as the picture needs. The time-out below
    // then brings it to its failed look, and the fixture's destructor ends the held requests.
    restClient->held = true;
    tokenClient->held = true;
    click(shown->confirmButton());
    animations.advance(std::chrono::milliseconds(300));
    saveToGallery(window->grab().toImage(), QStringLiteral("quit_demo_dialog_busy"));
    timers->advance(QuitDemoMode::kLoginTimeout);
    runUntil([&shown] { return shown->mode() == QuitDemoDialog::Mode::failed; });
    saveToGallery(window->grab().toImage(), QStringLiteral("quit_demo_dialog_failed"));
}

} // namespace
} // namespace sonorell::tests
