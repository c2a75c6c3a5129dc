// The login dialog over the real user holder and update orchestration on an encrypted database
// and the loopback back end: the two kinds of login, the form's checks, the developer-menu key,
// rejected logins, the pre-filled form and the two ways the dialog is opened.
#include "common/blocs/update_orchestration_fixture.h"

#include "common/blocs/user/user_bloc.h"
#include "common/constants/main_colors.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/name_field.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/account/account_screen.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "app/view/sr_router.h"
#include "support/developer_mode.h"
#include "support/gui/widget_render.h"
#include "support/offscreen_render.h"
#include "support/palette_reset.h"
#include "support/reported_errors.h"
#include "support/virtual_animation_clock.h"
#include "utils/bloc_observer/sonorell_bloc_observer.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTest>

namespace sonorell::tests {
namespace {

// Serves both as the configured key and as the password typed by the tests, and the captured log
// lines are searched for it.
const QString kKey = QStringLiteral("d3v-k3y");

// The events added to the holders, as "<holder>:<event>".
class RecordingObserver final : public BlocObserver {
public:
    // Keeps the type names in order of arrival, so comparing the whole list also proves that no
    // further event was sent.
    void onEvent(const BlocBase& bloc, const ObservedValue& event) override
    {
        events << bloc.typeName() + QLatin1Char(':') + event.typeName();
    }
    void onTransition(const BlocBase&, const ObservedTransition&) override { }
    QStringList events;
};

// Protected settings that hold only the developer-menu key.
class KeySettings final : public ISRSIH {
public:
    QCoro::Task<QString> get(SRSIKey key) override { co_return getSync(key); }
    QString getSync(SRSIKey key) const override
    {
        return key == SRSIKey::DeveloperMenuKey ? key_ : QString();
    }
    // Open to the tests, so that one can clear the key while the screen is already up.
    QString key_;
};

// Wraps an object that somebody else owns. The aliasing constructor is given an empty owner, so
// the result has no reference count and never deletes the object, which must therefore outlive
// every copy.
template <typename T> std::shared_ptr<T> borrowed(T& object)
{
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// Puts a real UserBloc on the base fixture's services and hands it to the screen through an
// AppScope. A test usually calls signIn(), open(), fill() and login(), then waits with runUntil()
// for the state it expects. Sent events are read from the observer, while snack bars and
// animations run on virtual time that moves only when a test advances it.
class AccountScreenTest : public UpdateOrchestrationFixture {
public:
    // The observer and the developer-menu flag belong to the whole process, so they are set here
    // and put back in the destructor; otherwise one test's state would reach the next.
    AccountScreenTest()
    {
        BlocBase::setObserver(observer);
        SRRouter::registerBuiltIns();
        keySettings->key_ = kKey;
        GlobalData::instance().general.setDevMenuEnabled(false);
        userBloc = std::make_unique<UserBloc>(api, authenticator, factory, users, aliasService);
        scope->provide(borrowed(*userBloc));
        scope->provide(borrowed(*bloc));
        scope->provide<PersistentStorage>(storage);
        scope->provide<SnackBarMessenger>(messenger);
        scope->provide<ISRSIH>(keySettings);
        window.resize(600, 760);
        // The window has to be shown, since a child widget reports isVisible() only when its
        // parents are visible too.
        window.show();
    }
    // The order matters: the screen goes while the holder it uses still lives, a login still held
    // is let go, and the holder closes before the events are drained. The observer is removed
    // last, so that it still covers the events run by that drain.
    ~AccountScreenTest() override
    {
        closeScreen();
        tokenClient->held = false;
        userBloc->close();
        drainEvents();
        BlocBase::setObserver(nullptr);
        GlobalData::instance().general.setDevMenuEnabled(false);
        resetPalettes();
    }

    // Clears the recorded events at the end, so a test counts only what it causes itself.
    void signIn()
    {
        userBloc->add(UserInitiated());
        runUntil([this] { return std::holds_alternative<UserLoggedInState>(userBloc->state()); });
        observer->events.clear();
    }
    // The condition is tested before any waiting, so a state left over from an earlier step ends
    // the wait at once. A time-out after 20 s fails the test but returns only from this helper;
    // the caller's next lines still run.
    void runUntil(const std::function<bool()>& done)
    {
        ASSERT_TRUE(QTest::qWaitFor(done, 20000));
        drainDialogEvents();
    }

    // Does no harm when nothing is open. The 500 ms let the closing animation run out before the
    // queued events are handled.
    void closeScreen()
    {
        if (screen) {
            PopupDialogLayout::closeRouteOf(screen);
        }
        animations.advance(std::chrono::milliseconds(500));
        drainDialogEvents();
        screen = nullptr;
    }
    // Closes the screen of an earlier call first, so at most one is open. On return the opening
    // animation is over and the widgets can be read, tapped or drawn.
    AccountScreen& open(bool dismissible = true, const QString& title = QStringLiteral("Login"))
    {
        closeScreen();
        screen = new AccountScreen(scope, dismissible, title);
        // The lambda takes its values as parameters, not captures. Parameters are copied into the
        // coroutine's frame, whereas captures would die with the temporary lambda while the
        // coroutine still waits for the dialog to close.
        startDetached([](QWidget* context, QWidget* shown, bool barrier) -> QCoro::Task<void> {
            auto closed = PopupDialogLayout::open(context, shown, barrier);
            co_await std::move(closed);
        }(&window, screen, dismissible));
        animations.advance(std::chrono::milliseconds(500));
        drainDialogEvents();
        return *screen;
    }
    void fill(const QString& user, const QString& password)
    {
        screen->emailField()->setText(user);
        screen->passwordField()->setText(password);
    }
    // Does not wait for the login to finish; follow it with runUntil() when the result matters.
    void login()
    {
        tap(screen->actionButton());
        drainDialogEvents();
    }
    // The filter matches part of an entry; the colon keeps a name from matching a holder whose
    // name merely begins with it.
    QStringList sent(const QString& holder) const
    {
        return observer->events.filter(holder + QLatin1Char(':'));
    }
    // Empty when no snack bar is shown.
    QString snackBar()
    {
        const SnackBar* bar = SnackBar::current(&window);
        return bar ? bar->text() : QString();
    }
    // How long the snack bar now shown stays.
    std::optional<std::chrono::milliseconds> snackBarFor() const
    {
        // The timers are virtual, so due time minus now gives the exact duration, and tests may
        // compare it with 4000 ms without a margin.
        const auto due = snackTimers.nextDue();
        return due ? std::optional(*due - snackTimers.now()) : std::nullopt;
    }
    QString stored(const QString& key) { return waitForTask(storage->readString(key)); }
    void gallery(const QString& name)
    {
        saveToGalleryInBothPalettes(window, QStringLiteral("account_") + name);
    }

    ReportedErrors errors;
    VirtualAnimationClock animations;
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    std::shared_ptr<KeySettings> keySettings = std::make_shared<KeySettings>();
    std::shared_ptr<PersistentStorage> storage = std::make_shared<PersistentStorage>(secureStore);
    QWidget window;
    VirtualTimers snackTimers;
    std::shared_ptr<SnackBarMessenger> messenger = std::make_shared<SnackBarMessenger>(&window, snackTimers);
    std::unique_ptr<UserBloc> userBloc;
    // Declared after userBloc and so destroyed before it, which the borrowed pointers inside need.
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
    // A QPointer turns null when the dialog deletes the screen on closing, so closeScreen() can
    // tell whether there is still something to close.
    QPointer<AccountScreen> screen;
};

TEST_F(AccountScreenTest, AnonymousAccessLogsInWhateverTheFieldsHoldAndStartsOneUpdateRun)
{
    signIn();
    AccountScreen& shown = open();
    EXPECT_EQ(shown.emailField()->text(), QStringLiteral("gm@example.test")) << "pre-filled once";
    EXPECT_EQ(shown.emailInitialValue(), QStringLiteral("gm@example.test"));
    EXPECT_TRUE(shown.passwordField()->text().isEmpty());
    EXPECT_FALSE(shown.isAnonymousAccessChecked());
    EXPECT_EQ(shown.actionButton()->label(), QStringLiteral("Login"));
    gallery(QStringLiteral("form"));

    shown.anonymousCheckBox()->click();
    EXPECT_FALSE(shown.emailField()->isEnabled());
    EXPECT_FALSE(shown.passwordField()->isEnabled());
    // setText() also reaches disabled fields. An empty user would fail the form's check, so the
    // login below shows that the check is skipped.
    fill(QString(), QStringLiteral("ignored"));
    login();
    EXPECT_TRUE(shown.emailError()->isHidden() && shown.passwordError()->isHidden()) << "validators silent";
    EXPECT_EQ(
        sent(QStringLiteral("UserBloc")), QStringList { QStringLiteral("UserBloc:UserAnonymousLoggedIn") });
    runUntil([this] { return std::holds_alternative<UserLoggedInState>(userBloc->state()); });
    EXPECT_TRUE(std::get<UserLoggedInState>(userBloc->state()).user.isAnonymous());
    EXPECT_EQ(snackBar(), QStringLiteral("Login Successful, Hi anonymous_sra_test."));
    EXPECT_EQ(sent(QStringLiteral("UpdateOrchestrationBloc")),
        QStringList { QStringLiteral("UpdateOrchestrationBloc:StartUpdateOrchestrationEvent") });
    // The event shows only that a run was asked for; a recorded phase shows that it is under way.
    runUntil([this] { return !phases.isEmpty(); });
    EXPECT_TRUE(screen && screen->isVisible()) << "the screen stays open";
}

TEST_F(AccountScreenTest, AnIncompleteFormShowsBothValidatorsAndASnackBarWithoutLoggingIn)
{
    signIn();
    AccountScreen& shown = open();
    // A user name of nothing but spaces counts as missing.
    fill(QStringLiteral("   "), QString());
    login();
    EXPECT_EQ(shown.emailError()->text(), QString::fromLatin1(AccountScreen::kEmailRequired));
    EXPECT_EQ(shown.passwordError()->text(), QString::fromLatin1(AccountScreen::kPasswordRequired));
    EXPECT_FALSE(shown.emailError()->isHidden());
    EXPECT_FALSE(shown.passwordError()->isHidden());
    EXPECT_EQ(snackBar(),
        QStringLiteral(
            "Please enter your username/email and password, or tap the \"Use Anonymous Access\" checkbox."));
    EXPECT_EQ(snackBarFor(), std::chrono::milliseconds(4000));
    EXPECT_TRUE(sent(QStringLiteral("UserBloc")).isEmpty());
    gallery(QStringLiteral("form_incomplete"));

    // Checking the box silences them; typing brings the field's own back.
    shown.anonymousCheckBox()->click();
    EXPECT_TRUE(shown.emailError()->isHidden() && shown.passwordError()->isHidden());
}

TEST_F(AccountScreenTest, TheDeveloperKeyWithAnEmptyUserTogglesDeveloperModeAndNothingElseDoes)
{
    signIn();
    AccountScreen& shown = open();
    // With a user name the key is an ordinary password.
    fill(QStringLiteral("someone"), kKey);
    login();
    EXPECT_EQ(
        sent(QStringLiteral("UserBloc")), QStringList { QStringLiteral("UserBloc:UserIndividualLoggedIn") });
    // The rejected login has to end first, because a press while one is running does nothing.
    runUntil([this] { return std::holds_alternative<UserAuthorizedError>(userBloc->state()); });
    // Cleared once before both rounds, so the empty list checked after the loop covers switching
    // on and off alike.
    observer->events.clear();

    // The fixture starts with the menu off, so the same input gives on in the first round and off
    // in the second.
    for (const bool expected : { true, false }) {
        SCOPED_TRACE(expected);
        fill(QString(), kKey);
        login();
        EXPECT_EQ(GlobalData::instance().general.devMenuEnabled(), expected);
        EXPECT_EQ(snackBar(),
            expected ? QStringLiteral("DevMenu activated") : QStringLiteral("DevMenu deactivated"));
        // The flag in memory changes with the press, while the stored copy is read after the event
        // loop has had its turn.
        drainEvents();
        EXPECT_EQ(
            stored(QStringLiteral("devMenu")), expected ? QStringLiteral("true") : QStringLiteral("false"));
    }
    EXPECT_TRUE(sent(QStringLiteral("UserBloc")).isEmpty());
    // The key was also sent as an ordinary password above, so this covers the log of a rejected
    // login as well.
    for (const QString& line : errors.capture.lines()) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
    }

    // Without a configured key two empty fields are only an incomplete form.
    keySettings->key_.clear();
    // The empty key now equals the empty password, so a bare comparison of the two would switch
    // the menu here.
    fill(QString(), QString());
    login();
    EXPECT_FALSE(GlobalData::instance().general.devMenuEnabled());
    EXPECT_EQ(stored(QStringLiteral("devMenu")), QStringLiteral("false"));
    EXPECT_EQ(shown.passwordError()->text(), QString::fromLatin1(AccountScreen::kPasswordRequired));
    EXPECT_TRUE(sent(QStringLiteral("UserBloc")).isEmpty());
}

TEST_F(AccountScreenTest, ARejectedLoginKeepsTheFieldsAndShowsTheError)
{
    signIn();
    struct Case {
        const char* name;
        bool online;
        // Empty means that the error line must show the errorMessage carried by the state.
        QString inline_;
        QString snackBar;
    };
    const QString network = QString::fromUtf8(AccountScreen::kNetworkError);
    for (const Case& c :
        // Offline first: each case waits for the error state, which the first one leaves behind.
        { Case { "offline", false, network, network },
            Case { "wrong password", true, {}, QStringLiteral("An error occurred. Please try again") } }) {
        SCOPED_TRACE(c.name);
        AccountScreen& shown = open();
        // Switched only after the screen is open, and set back at the end of the round so that the
        // next one starts online.
        online = c.online;
        fill(QStringLiteral(" gm "), QStringLiteral("wrong pa55 "));
        observer->events.clear();
        // Held at the identity server, the login shows its progress.
        tokenClient->held = c.online;
        login();
        if (c.online) {
            runUntil([this] { return std::holds_alternative<UserIndividualLogging>(userBloc->state()); });
            EXPECT_EQ(shown.actionButton()->label(), QStringLiteral("Loading..."));
            // A second press while the button reads "Loading..."; the single event expected below
            // shows that it was ignored.
            login();
            gallery(QStringLiteral("loading"));
            tokenClient->held = false;
        }
        EXPECT_EQ(sent(QStringLiteral("UserBloc")),
            QStringList { QStringLiteral("UserBloc:UserIndividualLoggedIn") })
            << "a press while loading does nothing";
        // In the online round the state has already moved on to UserIndividualLogging, so this
        // waits for a new error and not for the one left by the offline round.
        runUntil([this] { return std::holds_alternative<UserAuthorizedError>(userBloc->state()); });
        // Refers into the holder's current state, so it must not be used after the next state
        // change.
        const auto& failed = std::get<UserAuthorizedError>(userBloc->state());
        EXPECT_EQ(userBloc->lastLoginName(), QStringLiteral(" gm ")) << "sent untrimmed";
        EXPECT_EQ(userBloc->lastLoginPassword(), QStringLiteral("wrong pa55 "));
        EXPECT_EQ(shown.emailField()->text(), QStringLiteral(" gm "));
        EXPECT_EQ(shown.passwordField()->text(), QStringLiteral("wrong pa55 "));
        EXPECT_FALSE(shown.errorLine()->isHidden());
        // Offline, the line and the snack bar show the same network text. After a wrong password
        // the line has the state's message and the snack bar a general one.
        EXPECT_EQ(shown.errorLine()->text(), c.inline_.isEmpty() ? failed.errorMessage : c.inline_);
        EXPECT_EQ(snackBar(), c.snackBar);
        EXPECT_EQ(snackBarFor(), std::chrono::milliseconds(4000));
        EXPECT_EQ(shown.actionButton()->label(), QStringLiteral("Login"));
        if (c.online) {
            gallery(QStringLiteral("rejected"));
        }
        online = true;
    }
}

// Enter in the user field moves on to the password; from anywhere else in the dialog it does what
// "Login" does: nothing while a login runs.
TEST_F(AccountScreenTest, EnterMovesOnFromTheUserFieldAndLogsInFromElsewhere)
{
    signIn();
    AccountScreen& shown = open();
    const auto enter = [this](QWidget* focused, Qt::Key key = Qt::Key_Return) {
        focused->setFocus();
        QTest::keyClick(focused, key);
        drainDialogEvents();
    };
    // The form is complete, so if Enter in the user field did log in, an event would show it.
    fill(QStringLiteral("someone"), QStringLiteral("wrong pa55"));
    enter(shown.emailField());
    // focusWidget() gives the window's focus child even when the window is not the active one,
    // which hasFocus() would require.
    EXPECT_EQ(window.focusWidget(), shown.passwordField());
    EXPECT_TRUE(sent(QStringLiteral("UserBloc")).isEmpty());

    // The keypad's Enter is a different key code from Return and has to work as well.
    enter(shown.passwordField(), Qt::Key_Enter);
    EXPECT_EQ(
        sent(QStringLiteral("UserBloc")), QStringList { QStringLiteral("UserBloc:UserIndividualLoggedIn") });
    runUntil([this] { return std::holds_alternative<UserAuthorizedError>(userBloc->state()); });
    EXPECT_EQ(userBloc->lastLoginName(), QStringLiteral("someone"));

    // Held at the identity server: "Loading..." takes no Enter.
    observer->events.clear();
    tokenClient->held = true;
    enter(shown.passwordField());
    // Waiting for the running state also moves the holder off the earlier error, so the wait for
    // the error further down cannot end too soon.
    runUntil([this] { return std::holds_alternative<UserIndividualLogging>(userBloc->state()); });
    enter(shown.passwordField());
    EXPECT_EQ(
        sent(QStringLiteral("UserBloc")), QStringList { QStringLiteral("UserBloc:UserIndividualLoggedIn") });
    tokenClient->held = false;
    runUntil([this] { return std::holds_alternative<UserAuthorizedError>(userBloc->state()); });

    observer->events.clear();
    shown.anonymousCheckBox()->click();
    // The anonymous event shows that Enter logged in without unchecking the focused box.
    enter(shown.anonymousCheckBox());
    EXPECT_EQ(
        sent(QStringLiteral("UserBloc")), QStringList { QStringLiteral("UserBloc:UserAnonymousLoggedIn") });
}

TEST_F(AccountScreenTest, AnAnonymousUserFindsTheBoxCheckedAndATapOnAFieldClearsIt)
{
    signIn();
    userBloc->add(UserAnonymousLoggedIn());
    // signIn() has already left a UserLoggedInState, so the state's type alone would end the wait
    // at once; the user must be the anonymous one.
    runUntil([this] {
        const auto* signedIn = std::get_if<UserLoggedInState>(&userBloc->state());
        return signedIn && signedIn->user.isAnonymous();
    });
    AccountScreen& shown = open();
    EXPECT_TRUE(shown.isAnonymousAccessChecked());
    EXPECT_TRUE(shown.emailField()->text().isEmpty());
    EXPECT_TRUE(shown.passwordField()->text().isEmpty());
    EXPECT_FALSE(shown.emailField()->isEnabled());
    EXPECT_FALSE(shown.passwordField()->isEnabled());
    EXPECT_EQ(shown.emailInitialValue(), std::nullopt);
    gallery(QStringLiteral("anonymous"));

    // The field is disabled at this point, yet a click on it has to clear the box and enable both
    // fields.
    QTest::mouseClick(shown.passwordField(), Qt::LeftButton, {}, shown.passwordField()->rect().center());
    drainDialogEvents();
    EXPECT_FALSE(shown.isAnonymousAccessChecked());
    EXPECT_TRUE(shown.emailField()->isEnabled());
    EXPECT_TRUE(shown.passwordField()->isEnabled());

    // The eye shows and hides the password.
    EXPECT_EQ(shown.passwordField()->echoMode(), QLineEdit::Password);
    shown.visibilityAction()->trigger();
    EXPECT_EQ(shown.passwordField()->echoMode(), QLineEdit::Normal);
    shown.visibilityAction()->trigger();
    EXPECT_EQ(shown.passwordField()->echoMode(), QLineEdit::Password);
}

TEST_F(AccountScreenTest, OnlyADismissibleScreenHasTheCloseIconAndClosesFromOutside)
{
    signIn();
    for (const bool dismissible : { false, true }) {
        SCOPED_TRACE(dismissible);
        const QString title
            = dismissible ? QStringLiteral("Login") : QStringLiteral("Login failed. Please log in again.");
        // A QPointer, since a tap outside may delete the screen; the checks after the tap must
        // allow for null.
        QPointer<AccountScreen> shown = &open(dismissible, title);
        EXPECT_EQ(shown->dialogTitle()->title(), title);
        EXPECT_EQ(shown->dialogTitle()->closeButton() != nullptr, dismissible);
        if (!dismissible) {
            gallery(QStringLiteral("splash"));
        }
        tapBarrier(ModalLayer::of(&window)->topRoute());
        animations.advance(std::chrono::milliseconds(500));
        drainDialogEvents();
        const ModalRoute* top = ModalLayer::of(&window)->topRoute();
        // No route at all and a top route already marked closed both count as closed.
        EXPECT_EQ(top && !top->isClosed(), !dismissible);
        EXPECT_EQ(shown && shown->isVisible(), !dismissible);
        // The screen that cannot be dismissed is still open here and has to be closed by code.
        closeScreen();
    }
}

TEST_F(AccountScreenTest, InDeveloperModeTheScreenGreetsTheSignedInUser)
{
    const DeveloperMode developer(true);
    // Before the start-up verification the state carries no user.
    open();
    // signIn() has not been called yet, so the greeting falls back to "Unknown".
    runUntil([this] { return !snackBar().isEmpty(); });
    EXPECT_EQ(snackBar(), QStringLiteral("Logged in as: Unknown"));
    EXPECT_EQ(snackBarFor(), std::chrono::milliseconds(3000));

    signIn();
    open();
    // The earlier greeting may still be showing, so the wait is for the exact text and not for
    // just any snack bar.
    runUntil([this] { return snackBar() == QStringLiteral("Logged in as: gm"); });
}

} // namespace
} // namespace sonorell::tests
