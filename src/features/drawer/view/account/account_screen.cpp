/*
 * Runs a login dialog on top of a user bloc: input is checked here, a login event is sent to the
 * bloc, and the outcome comes back as a state that onUserState() turns into messages. render()
 * only draws a state and can be repeated, while onUserState() adds the one-off effects, a snack
 * bar and the start of an update run. The anonymous box drives the rest of the form: it switches
 * the two fields off and makes validate() accept them empty. Before a login is sent, the typed
 * pair is tested as the developer-menu key, which toggles that menu instead.
 */
#include "features/drawer/view/account/account_screen.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"
#include "common/exception_handling/exceptions/network_exceptions.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/name_field.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/theme/app_theme.h"
#include "core/global_data/global_data.h"
#include "features/drawer/utils/developer_menu_key.h"
#include "common/widgets/dialogs/snack_bar_messenger.h"
#include "utils/instance_cache/instance_cache.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace sonorell {

namespace {

constexpr int kCheckBoxSide = 18;

// The anonymous-access box: an outline while clear, filled with the first accent colour and
// ticked while checked.
class AccessCheckBox final : public QAbstractButton {
public:
    explicit AccessCheckBox(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

    // The 12 extra pixels make a 30 by 30 button around the 18-pixel box, 6 on each side, so
    // clicks just beside the box count too.
    QSize sizeHint() const override { return { kCheckBoxSide + 12, kCheckBoxSide + 12 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF((width() - kCheckBoxSide) / 2.0, (height() - kCheckBoxSide) / 2.0),
            QSizeF(kCheckBoxSide, kCheckBoxSide));
        if (isChecked()) {
            QPainterPath path;
            path.addRoundedRect(box, 2, 2);
            painter.fillPath(path, AccentColors::color1);
            AppIcons::paintGlyph(painter, box.adjusted(1, 1, -1, -1), QStringLiteral("check"), Qt::white);
        } else {
            painter.setPen(QPen(MainColors::ultraLight, 2));
            // The pen is 2 wide and centred on the path, so the rectangle is drawn 1 inside: its
            // outer edge then lands on the 18-pixel box instead of spilling over.
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        }
    }
};

NameField::Style fieldStyle(const QString& hint, const QString& glyph)
{
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(16);
    return { .hint = hint,
        .hintFont = font,
        .hintColor = MainColors::ultraLight,
        .centred = false,
        .editIcon = false,
        .underline = NameField::Style::Underline::always,
        .verticalPadding = 8,
        .leadingGlyph = glyph };
}

NameField* accountField(const char* key, const QString& hint, const QString& glyph)
{
    auto* field = new NameField(QString::fromLatin1(key), fieldStyle(hint, glyph));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, MainColors::ultraLight);
    field->setPalette(palette);
    return field;
}

QLabel* smallLabel(const QColor& color, Qt::Alignment alignment)
{
    auto* label = new QLabel();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(12);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    // Hidden explicitly, so showing the dialog does not show the label; setMessage() does that
    // once there is text.
    label->hide();
    return label;
}

// An empty text hides the label, so that it takes no room in the layout. The label must have a
// parent by then: making a parentless widget visible would open it as a window of its own.
void setMessage(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// The error of a state that carries one.
const std::exception_ptr* errorOf(const UserStates& state)
{
    // The returned pointer reaches into `state` and must not outlive it.
    if (const auto* initial = std::get_if<UserInitialError>(&state)) {
        return &initial->error;
    }
    if (const auto* authorized = std::get_if<UserAuthorizedError>(&state)) {
        return &authorized->error;
    }
    return nullptr;
}

QString errorMessageOf(const UserStates& state)
{
    if (const auto* initial = std::get_if<UserInitialError>(&state)) {
        return initial->errorMessage;
    }
    if (const auto* authorized = std::get_if<UserAuthorizedError>(&state)) {
        return authorized->errorMessage;
    }
    return {};
}

bool isBusy(const UserStates& state)
{
    return std::holds_alternative<UserInitializing>(state)
        || std::holds_alternative<UserIndividualLogging>(state)
        || std::holds_alternative<UserAnonymousLogging>(state);
}

} // namespace

// Connects the signals first, then lays out the children, and only then reads the bloc, because
// filling in and rendering act on finished widgets and rely on the connected signals. Members are
// initialised in the order the class declares them, so m_scope has to be declared before the
// lookups that use it, and m_password before m_visibility, which is its child.
AccountScreen::AccountScreen(
    std::shared_ptr<const AppScope> scope, bool dismissible, const QString& title, QWidget* parent)
    : PopupDialogLayout(new DialogTitle(title, QString::fromLatin1(kCloseButtonKey), dismissible), {},
        kDefaultMargins, parent)
    , m_scope(std::move(scope))
    , m_dismissible(dismissible)
    , m_userBloc(m_scope->find<UserBloc>())
    , m_updates(m_scope->find<UpdateOrchestrationBloc>())
    , m_demoMode(m_scope->find<DemoModeBloc>())
    , m_storage(m_scope->find<PersistentStorage>())
    , m_messenger(SRInstanceCache::fromContext<SnackBarMessenger>(m_scope).get<SnackBarMessenger>())
    , m_email(accountField(kEmailFieldKey, QStringLiteral("Username or Email"), QStringLiteral("email")))
    , m_emailError(smallLabel(AppTheme::instance().error, Qt::AlignLeft))
    , m_password(accountField(kPasswordFieldKey, QStringLiteral("Password"), QStringLiteral("lock")))
    , m_visibility(new QAction(m_password))
    , m_passwordError(smallLabel(AppTheme::instance().error, Qt::AlignLeft))
    , m_anonymous(new AccessCheckBox())
    , m_errorLine(smallLabel(AppTheme::instance().error, Qt::AlignCenter))
    , m_action(
          new GradientElevatedButton(QString::fromLatin1(kLoginButtonKey), QStringLiteral("Login"), [this] {
              // Nothing here disables the button during a login; this check is what keeps further
              // clicks from sending another one.
              if (!m_loading) {
                  onLoginPressed();
              }
          }))
{
    setObjectName(QStringLiteral("account_screen"));
    Contracts::require(m_userBloc != nullptr, QStringLiteral("Unregistered type : UserBloc"));
    if (!m_storage) {
        // Built on an empty owner, this pointer refers to the singleton without owning it, so
        // letting go of it never deletes the instance.
        m_storage
            = std::shared_ptr<PersistentStorage>(std::shared_ptr<void>(), &PersistentStorage::instance());
    }

    m_visibility->setObjectName(QString::fromLatin1(kVisibilityKey));
    m_password->addAction(m_visibility, QLineEdit::TrailingPosition);
    connect(m_visibility, &QAction::triggered, this, [this] { setPasswordShown(!m_passwordShown); });
    setPasswordShown(false);
    for (NameField* field : { m_email, m_password }) {
        // A disabled field takes no input, but its events still pass the filter.
        field->installEventFilter(this);
        // textEdited fires for the user's edits only, not for setText(), so filling in a known
        // address does not mark the field as touched.
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            (field == m_email ? m_emailTouched : m_passwordTouched) = true;
            validate(false);
        });
    }

    m_anonymous->setObjectName(QString::fromLatin1(kAnonymousKey));
    connect(m_anonymous, &QAbstractButton::toggled, this, [this] { onAnonymousAccessChanged(); });
    auto* anonymousText
        = dialogText(QStringLiteral("Use Anonymous Access"), 14, QFont::Normal, Qt::AlignRight);
    auto* anonymousRow = new QWidget();
    auto* row = new QHBoxLayout(anonymousRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    row->addWidget(anonymousText);
    row->addWidget(m_anonymous);

    m_errorLine->setObjectName(QStringLiteral("menu_account_error_line"));
    // The size added here takes the place of the 12 pixels set by smallLabel(); the earlier style
    // is kept because it holds the colour.
    m_errorLine->setStyleSheet(m_errorLine->styleSheet() + QStringLiteral(" font-size: 14px;"));

    addChild(dialogGap(0, 12));
    addChild(m_email);
    addChild(m_emailError);
    addChild(dialogGap(0, 18));
    addChild(m_password);
    addChild(m_passwordError);
    addChild(dialogGap(0, 12));
    addChild(anonymousRow);
    addChild(m_errorLine);
    addChild(dialogGap(0, 16));
    addChild(centredRow({ m_action }));
    addChild(dialogGap(0, 24));
    setEnterButton(m_action);

    if (m_userBloc) {
        preFill();
        // Only render() is used for the state found at opening: onUserState() could greet an
        // already signed-in user as newly logged in and start an update run.
        render(m_userBloc->state());
        bindState<UserBloc>(*this, *m_userBloc, [this](const UserStates& state) { onUserState(state); });
    }
    // toggled is emitted only when the box changes. If filling in left it clear, no signal came,
    // so the fields and messages are brought into line here.
    onAnonymousAccessChanged();
    if (Util::isDeveloper()) {
        runAfterFirstFrame(this, [this] { showDeveloperGreeting(); });
    }
}

QCoro::Task<void> AccountScreen::open(
    QWidget* context, std::shared_ptr<const AppScope> scope, bool dismissible, const QString& title)
{
    auto* screen = new AccountScreen(scope, dismissible, title);
    auto closed = PopupDialogLayout::open(context, screen, dismissible, scope);
    co_await std::move(closed);
}

bool AccountScreen::isAnonymousAccessChecked() const
{
    return m_anonymous->isChecked();
}

// Fills in only for a signed-in user outside demo mode; otherwise the form stays empty. An
// anonymous user gets the box checked and no address, anyone else the address and a clear box. The
// password is never filled in.
void AccountScreen::preFill()
{
    const UserAuthorized* authorized = authorizedState(m_userBloc->state());
    const bool demo = m_demoMode && std::holds_alternative<DemoEnabled>(m_demoMode->state());
    if (!authorized || demo) {
        return;
    }
    m_anonymous->setChecked(authorized->user.isAnonymous());
    if (!authorized->user.isAnonymous()) {
        m_email->setText(authorized->user.email());
        m_emailInitialValue = authorized->user.email();
    }
}

void AccountScreen::showDeveloperGreeting()
{
    QString name = QStringLiteral("Unknown");
    if (const UserAuthorized* authorized = m_userBloc ? authorizedState(m_userBloc->state()) : nullptr) {
        name = authorized->user.userName().value_or(name);
    }
    if (m_messenger) {
        m_messenger->showSnackBar(QStringLiteral("Logged in as: ") + name, kGreetingDuration);
    }
}

void AccountScreen::onUserState(const UserStates& state)
{
    render(state);
    if (const auto* signedIn = std::get_if<UserLoggedInState>(&state)) {
        if (m_messenger) {
            m_messenger->showSnackBar(QStringLiteral("Login Successful, Hi ")
                + signedIn->user.userName().value_or(QString()) + QLatin1Char('.'));
        }
        // A plain run: no plan, no preset, no summary when nothing changed.
        if (m_updates) {
            m_updates->add(StartUpdateOrchestrationEvent());
        }
    } else if (const std::exception_ptr* error = errorOf(state)) {
        if (m_messenger) {
            // The snack bar stays general for anything but a network error; the error line, set by
            // render(), carries the state's own message.
            m_messenger->showSnackBar(isNetworkException(*error)
                    ? QString::fromUtf8(kNetworkError)
                    : QStringLiteral("An error occurred. Please try again"),
                kErrorDuration);
        }
    }
}

// A state without an error clears the line left by an earlier failure. A network error gets the
// fixed text, other errors the message of the state; if that message is empty, the line stays
// hidden.
void AccountScreen::render(const UserStates& state)
{
    QString error;
    if (const std::exception_ptr* failure = errorOf(state)) {
        error = isNetworkException(*failure) ? QString::fromUtf8(kNetworkError) : errorMessageOf(state);
    }
    setMessage(m_errorLine, error);
    m_loading = isBusy(state);
    m_action->setLabel(m_loading ? QStringLiteral("Loading...") : QStringLiteral("Login"));
    updateGeometry();
}

void AccountScreen::setPasswordShown(bool shown)
{
    m_passwordShown = shown;
    m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // The open eye offers to show the hidden text, the crossed-out one to hide it again.
    m_visibility->setIcon(AppIcons::glyphIcon(
        shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), MainColors::ultraLight, 24));
}

// The fields are only disabled, so their text survives and can be used again when the box is
// cleared. Validation runs again because it depends on the box: checking it removes both field
// errors at once.
void AccountScreen::onAnonymousAccessChanged()
{
    const bool anonymous = isAnonymousAccessChecked();
    m_email->setEnabled(!anonymous);
    m_password->setEnabled(!anonymous);
    validate(false);
}

// Clearing the box emits toggled, and through it onAnonymousAccessChanged() enables the fields
// before this returns.
void AccountScreen::disableAnonymousAccess()
{
    m_anonymous->setChecked(false);
}

bool AccountScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_email || watched == m_password)
        && !static_cast<QWidget*>(watched)->isEnabled()) {
        // A press on a switched-off field is taken as the wish to log in by name. The box has to
        // be cleared first, since a disabled widget cannot take the focus.
        disableAnonymousAccess();
        static_cast<QWidget*>(watched)->setFocus();
        return true;
    }
    // Enter in the user field moves on to the password; only from elsewhere does it log in.
    if (event->type() == QEvent::KeyPress && watched == m_email) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_password->setFocus();
            return true;
        }
    }
    return PopupDialogLayout::eventFilter(watched, event);
}

// `all` decides which messages are shown, not the result. With two empty, untouched fields and a
// clear box, validate(false) returns false and shows nothing, while validate(true) returns false
// and shows both messages. Text made only of spaces counts as empty.
bool AccountScreen::validate(bool all)
{
    const bool silent = isAnonymousAccessChecked();
    const bool emailValid = silent || !m_email->text().trimmed().isEmpty();
    const bool passwordValid = silent || !m_password->text().trimmed().isEmpty();
    setMessage(m_emailError,
        (all || m_emailTouched) && !emailValid ? QString::fromLatin1(kEmailRequired) : QString());
    setMessage(m_passwordError,
        (all || m_passwordTouched) && !passwordValid ? QString::fromLatin1(kPasswordRequired) : QString());
    updateGeometry();
    return emailValid && passwordValid;
}

void AccountScreen::onLoginPressed()
{
    // Taken first: what follows may outlive the screen.
    auto cache = SRInstanceCache::fromContext<SnackBarMessenger>(m_scope);
    cache.fetchFromContext<UserBloc>();
    const std::shared_ptr<SnackBarMessenger> messenger = cache.get<SnackBarMessenger>();
    const std::shared_ptr<UserBloc> userBloc = cache.get<UserBloc>();

    // Tested before the form is validated, and also with anonymous access checked, when the fields
    // are disabled but may still hold text.
    if (handleDevMenuAccess(messenger)) {
        return;
    }
    if (!validate(true)) {
        if (messenger) {
            messenger->showSnackBar(QString::fromUtf8(kFormIncomplete), kErrorDuration);
        }
        return;
    }
    if (!userBloc) {
        return;
    }
    // The outcome is not known here; it arrives later as a state in onUserState().
    if (isAnonymousAccessChecked()) {
        userBloc->add(UserAnonymousLoggedIn());
    } else {
        userBloc->add(UserIndividualLoggedIn(m_email->text(), m_password->text()));
    }
}

// True means that the press has been used up, and the caller then sends no login event.
bool AccountScreen::handleDevMenuAccess(const std::shared_ptr<SnackBarMessenger>& messenger)
{
    const std::shared_ptr<ISRSIH> settings = m_scope->find<ISRSIH>();
    if (!isDeveloperMenuKey(settings.get(), m_email->text(), m_password->text())) {
        return false;
    }
    toggleDevTools(messenger);
    return true;
}

// The new value is the opposite of the flag in memory. It is set there first and saved by a
// detached task, so the message does not wait for the save to finish: from off, the flag becomes
// true and the text reads "DevMenu activated".
void AccountScreen::toggleDevTools(const std::shared_ptr<SnackBarMessenger>& messenger)
{
    GlobalDataGeneral& general = GlobalData::instance().general;
    const bool enabled = !general.devMenuEnabled();
    general.setDevMenuEnabled(enabled);
    startDetached(m_storage->saveDevMenuState(enabled));
    if (messenger) {
        messenger->showSnackBar(
            enabled ? QStringLiteral("DevMenu activated") : QStringLiteral("DevMenu deactivated"));
    }
}

} // namespace sonorell
