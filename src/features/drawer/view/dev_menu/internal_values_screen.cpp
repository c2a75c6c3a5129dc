/*
 * Shows a page of live program values and lets the free disk space figure be overridden. The
 * constructor puts up a loading indicator and starts two coroutines: load() reads the names for
 * the repeat blocker history and then builds the list once, measure() asks for the free space. The
 * two may finish in either order, because redrawUser() returns at once until the list is shown and
 * showList() calls it again at its end. A new user state, the finished measurement and a saved
 * override all reach the page through redrawUser(). The coroutines hold a guarded pointer to the
 * page and check it after waiting, since the page may be closed meanwhile.
 */
#include "features/drawer/view/dev_menu/internal_values_screen.h"

#include "common/blocs/user/user_bloc.h"
#include "common/constants/defaults.h"
#include "common/constants/main_colors.h"
#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/device_info/device_id_storage.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/exception_handling/exception_handler.h"
#include "common/persistence/db.h"
#include "common/repositories/user/i_user_repository.h"
#include "common/services/download/download_service.h"
#include "common/services/download/free_disk_space_override.h"
#include "common/services/download/sri_content_update_info.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dev_content_text_area.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/page_scaffold.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/indicators/app_scroll_behavior.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "core/global_data/global_data.h"
#include "features/drawer/view/dev_menu/database_summary_widget.h"
#include "features/drawer/view/dev_menu/dev_list_tile.h"
#include "utils/instance_cache/app_scope.h"
#include "utils/time/timeout_scheduler.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace sonorell {

namespace {

const char* const kUnknownDevice = "Unknown Device ID";

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Empties a layout so that it can be filled again. takeAt() hands the item over to the caller, so
// the item is deleted here, while its widget goes by deleteLater() and stays valid until control
// is back in the event loop. Widgets inside a nested layout would not be reached; the two blocks
// cleared this way hold widgets directly.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
}

// The override's question: the current override, or empty to clear it.
class OverrideDialog final : public PopupDialogLayout {
public:
    // Cancel closes the route without a value, Save closes it with the text of the field. An empty
    // text is an answer too: editOverride() passes it on and the override is cleared.
    explicit OverrideDialog(const std::optional<qint64>& current)
        : PopupDialogLayout(
            new DialogTitle(QString::fromLatin1(InternalValuesScreen::kOverrideTitle), {}, false), {})
        , m_field(new QLineEdit(current ? QString::number(*current) : QString()))
    {
        setObjectName(QStringLiteral("override_dialog"));
        m_field->setObjectName(QStringLiteral("override_field"));
        m_field->setPlaceholderText(QStringLiteral("leave empty to reset"));
        // This is a hint to input methods and no validator, so other characters can still arrive
        // from a keyboard or the clipboard. applyOverrideText() therefore has to cope with text
        // that is no number.
        m_field->setInputMethodHints(Qt::ImhDigitsOnly);
        addChild(m_field);
        addChild(dialogGap(0, 16));
        addChild(centredRow({ new RoundTextButton(QStringLiteral("override_cancel"), QStringLiteral("Cancel"),
                                  [this] { closeRouteOf(this); }),
            dialogGap(24, 0),
            new GradientElevatedButton(QStringLiteral("override_save"), QStringLiteral("Save"),
                [this] { closeRouteOf(this, m_field->text()); }) }));
        addChild(dialogGap(0, 16));
    }

private:
    QLineEdit* m_field;
};

} // namespace

// The scope may be null, and a lookup then gives null as well. Without a user bloc the page
// reports that there is no user, without a scheduler the default one is used, and the alias
// provider is replaced below. The initializers read m_scope and not the parameter, which has been
// moved from by then, so m_scope must stay declared before the members that look something up in
// it.
InternalValuesScreen::InternalValuesScreen(
    std::shared_ptr<const AppScope> scope, FreeSpaceMeasure freeSpace, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_userBloc(m_scope ? m_scope->find<UserBloc>() : nullptr)
    , m_aliases(m_scope ? m_scope->find<DbAliasDataProvider>() : nullptr)
    , m_scheduler(m_scope ? m_scope->find<ITimeoutScheduler>() : nullptr)
    , m_measure(std::move(freeSpace))
    , m_message(dialogText({}, 16, QFont::Normal))
    , m_userBlock(new QWidget())
    , m_historyBlock(new QWidget())
{
    setObjectName(QStringLiteral("internal_values_screen"));
    if (!m_aliases) {
        m_aliases = DbAliasDataProvider::instance();
    }
    if (!m_measure) {
        std::shared_ptr<IDownloadFileManager> files
            = m_scope ? m_scope->find<IDownloadFileManager>() : nullptr;
        m_measure = [files]() -> QCoro::Task<std::optional<double>> {
            // Gives control back first, so the constructor returns before the platform is asked.
            co_await Util::delayOneEventLoopIteration();
            co_return DownloadService::platformFreeSpaceMB(files ? files->rootPath() : QString());
        };
    }
    new QVBoxLayout(m_userBlock);
    new QVBoxLayout(m_historyBlock);
    for (QWidget* block : { m_userBlock, m_historyBlock }) {
        block->layout()->setContentsMargins(0, 0, 0, 0);
        block->layout()->setSpacing(0);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* title
        = dialogText(QStringLiteral("Information"), 20, QFont::Medium, Qt::AlignLeft | Qt::AlignVCenter);
    title->setContentsMargins(16, 0, 16, 0);
    title->setFixedHeight(56);
    column->addWidget(title);
    auto* body = new QWidget();
    m_stack = new QStackedLayout(body);
    // The order of the pages matters: isLoading() takes index 0 for the indicator. The first
    // widget added is also the one a stacked layout shows, so the page starts in its loading
    // state. The message is index 1 and showList() appends the list behind it.
    m_stack->addWidget(new LoadingIndicator());
    m_stack->addWidget(m_message);
    column->addWidget(body, 1);

    if (m_userBloc) {
        bindState<UserBloc>(*this, *m_userBloc, [this](const UserStates&) { redrawUser(); });
    }
    // The coroutine runs at once up to its first real wait. With an empty history there is nothing
    // to wait for, and showList() then runs inside this constructor, so the stack and both blocks
    // must be complete before this line.
    startDetached(load());
    startDetached(measure());
}

ITimeoutScheduler& InternalValuesScreen::scheduler() const
{
    return m_scheduler ? *m_scheduler : defaultTimeoutScheduler();
}

bool InternalValuesScreen::isLoading() const
{
    return m_stack->currentIndex() == 0;
}

// Empty while the page is loading as well as when the list is shown, so an empty result does not
// mean that loading has finished; isLoading() tells the two apart.
QString InternalValuesScreen::message() const
{
    return m_stack->currentWidget() == m_message ? m_message->text() : QString();
}

// Looks through the user block first, then through the lines made once, and returns the first
// exact match. History lines are not searched. A tile from the user block is replaced at the next
// redrawUser(), so the pointer must not be kept beyond that.
DevListTile* InternalValuesScreen::line(const QString& title) const
{
    for (const QList<DevListTile*>* lines : { &m_userLines, &m_lines }) {
        for (DevListTile* tile : *lines) {
            if (tile->titleLabel()->text() == title) {
                return tile;
            }
        }
    }
    return nullptr;
}

// Gives an empty list before the list is shown and while no user is logged in, because
// redrawUser() makes these labels for a logged-in user only.
QStringList InternalValuesScreen::freeDiskSpaceTexts() const
{
    QStringList texts;
    for (QLabel* label : m_freeSpaceTexts) {
        texts << label->text();
    }
    return texts;
}

// Makes one name per history code, in the order of the history. A code without an alias gets a
// placeholder instead of being left out, because redrawHistory() pairs codes and names by
// position: if the second of three codes is unknown, the third name must still be at index 2.
QCoro::Task<void> InternalValuesScreen::load()
{
    QPointer<InternalValuesScreen> self(this);
    const std::shared_ptr<IAliasDataProvider> aliases = m_aliases;
    const QString deviceId = DeviceIdStorage::deviceId().value_or(QString::fromLatin1(kUnknownDevice));
    QStringList names;
    bool failed = false;
    try {
        for (const QString& code : musicPlaylistValues().musicHistory) {
            const std::optional<Alias> alias = co_await aliases->read(code);
            names << (alias ? alias->aliasModel().name() : QStringLiteral("Unknown Alias ID ") + code);
        }
    } catch (...) {
        // One failing read discards the names collected so far, so the page never shows a partial
        // list. The error is reported before the check for a closed page and is therefore logged
        // even if nobody is looking any more.
        failed = true;
        SRExceptionHandler::instance().reportError(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    // On this path m_listShown stays false, so later user states and the measurement leave the
    // message in place.
    if (failed) {
        m_message->setText(QStringLiteral("Error loading information"));
        m_stack->setCurrentWidget(m_message);
        co_return;
    }
    m_deviceId = deviceId;
    m_historyNames = names;
    showList();
}

QCoro::Task<void> InternalValuesScreen::measure()
{
    QPointer<InternalValuesScreen> self(this);
    auto measuring = m_measure();
    const std::optional<double> free = co_await std::move(measuring);
    if (!self) {
        co_return;
    }
    // Rounds down to whole megabytes, so 1023.9 becomes 1023. A platform that gives no figure
    // counts as 0 and is shown as "System: 0 MB", whereas an empty m_measuredMB means that the
    // measurement has not finished yet.
    m_measuredMB = free ? static_cast<qint64>(std::floor(*free)) : 0;
    redrawUser();
}

// Also enters the tile in m_lines, where line() finds it. What is copied can differ from what is
// shown: the user name line shows name and mail address but copies the address alone.
DevListTile* InternalValuesScreen::copyLine(
    const QString& title, const QString& subtitle, const QString& copied)
{
    auto* tile = new DevListTile(title, subtitle);
    tile->setCopyText(copied, scheduler());
    m_lines << tile;
    return tile;
}

// Called once, from load(), after the device ID and the history names are stored. The user and
// history blocks go into the column empty and are filled by the redraws at the end; the other
// values are read here and do not follow later changes.
void InternalValuesScreen::showList()
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    const GlobalFilePaths& paths = GlobalData::instance().filePaths;
    const GlobalFirebase& firebase = GlobalData::instance().firebase;
    const auto plainLine = [this](const QString& title, const QString& subtitle) {
        auto* tile = new DevListTile(title, subtitle);
        m_lines << tile;
        return tile;
    };

    column->addWidget(devHeading(QStringLiteral("User Information")));
    column->addWidget(m_userBlock);
    column->addWidget(devDivider());
    column->addWidget(devHeading(QStringLiteral("App Directory")));
    column->addWidget(copyLine(QStringLiteral("Content Path"), paths.contentPath, paths.contentPath));
    column->addWidget(copyLine(QStringLiteral("Database Path"), paths.databasePath, paths.databasePath));
    column->addWidget(devDivider());
    column->addWidget(devHeading(QStringLiteral("Playlist Information")));
    column->addWidget(
        plainLine(QStringLiteral("Playlist Size"), QString::number(musicPlaylistValues().playlistLength)));
    column->addWidget(plainLine(
        QStringLiteral("RepeatBlocker Size"), QString::number(musicPlaylistValues().musicHistoryLength)));
    column->addWidget(devDivider());
    column->addWidget(devHeading(QStringLiteral("RepeatBlocker History")));
    column->addWidget(m_historyBlock);
    column->addWidget(devDivider());
    column->addWidget(devHeading(QStringLiteral("Firebase libraries")));
    // The first three rows follow the flags of the global data, the last two are fixed texts.
    const QList<std::pair<QString, QString>> services { { QStringLiteral("Auth"),
                                                            boolText(firebase.authEnabled) },
        { QStringLiteral("Core"), boolText(firebase.coreEnabled) },
        { QStringLiteral("Storage"), boolText(firebase.storageEnabled) },
        { QStringLiteral("Crashlytics"), QStringLiteral("false") },
        { QStringLiteral("Analytics"), QStringLiteral("false") } };
    for (const auto& [label, text] : services) {
        column->addWidget(plainLine(label, text));
    }
    column->addWidget(devDivider());
    column->addWidget(devHeading(QStringLiteral("Dev Startup Info")));
    column->addWidget(new DevContentTextArea(m_scope ? m_scope->find<SRIContentUpdateInfo>() : nullptr));
    column->addWidget(devDivider());
    column->addWidget(devHeading(QStringLiteral("Database Summary")));
    column->addWidget(new DatabaseSummaryWidget(
        m_scope ? m_scope->find<IUserRepository>() : nullptr, m_scope ? m_scope->find<Db>() : nullptr));
    column->addStretch(1);

    QScrollArea* scroll = PageScaffold::scrollArea(content);
    scroll->setObjectName(QStringLiteral("internal_values_list"));
    m_stack->addWidget(scroll);
    m_stack->setCurrentWidget(scroll);
    // Must be set before redrawUser(), which otherwise returns at once and leaves the user block
    // empty until the next change.
    m_listShown = true;
    redrawUser();
    redrawHistory();
}

// Rebuilds the whole user block from the bloc's state, the measurement and the override. Nothing
// is kept from the previous round, so callers just change one of these sources and call it.
void InternalValuesScreen::redrawUser()
{
    if (!m_listShown) {
        return;
    }
    // The tiles and labels are about to be deleted, so the pointers to them are dropped too. This
    // also has to happen on the way out without a user, where the texts stay empty and the button
    // stays null.
    m_userLines.clear();
    clearLayout(m_userBlock->layout());
    m_freeSpaceTexts.clear();
    m_overrideButton = nullptr;
    QLayout* block = m_userBlock->layout();
    // Points into the state held by the bloc, so it is good for this pass only and must not be
    // kept across a wait.
    const UserLoggedInState* loggedIn
        = m_userBloc ? std::get_if<UserLoggedInState>(&m_userBloc->state()) : nullptr;
    if (!loggedIn) {
        QLabel* none
            = dialogText(QStringLiteral("No user information available"), 14, QFont::Normal, Qt::AlignLeft);
        none->setObjectName(QStringLiteral("no_user_information"));
        none->setContentsMargins(16, 6, 16, 6);
        block->addWidget(none);
        return;
    }
    const User& user = loggedIn->user;
    const QString status = user.isAnonymous() ? QStringLiteral("Anonymous") : QStringLiteral("Logged in");
    for (DevListTile* tile : { copyLine(QStringLiteral("Device ID"), m_deviceId, m_deviceId),
             copyLine(QStringLiteral("Logging Status"), status, status),
             copyLine(QStringLiteral("Username / Email"),
                 user.userName().value_or(QString()) + QLatin1Char('/') + user.email(), user.email()) }) {
        // copyLine() has put the tile into m_lines, but this one lives only until the next redraw.
        // Left there, it would become a dangling pointer that line() would read.
        m_lines.removeOne(tile);
        m_userLines << tile;
        block->addWidget(tile);
    }

    auto* freeSpace = new DevListTile(QStringLiteral("Free Disk Space"), QString());
    m_userLines << freeSpace;
    auto* texts = new QWidget();
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    const std::optional<qint64>& override = freeDiskSpaceOverrideMB();
    QStringList lines;
    if (m_measuredMB) {
        lines << QStringLiteral("System: ") + QString::number(*m_measuredMB) + QStringLiteral(" MB");
    }
    lines << QStringLiteral("Override: ") + (override ? QString::number(*override) : QStringLiteral("none"));
    // The override wins over the measurement, and without either the line is left out. With 5000
    // measured and 200 set, the lines read "System: 5000 MB", "Override: 200" and "Available Disk
    // Space: 200 MB". The test is whether a value is present, so an override of 0 counts as set.
    if (const std::optional<qint64> available = override ? override : m_measuredMB) {
        lines << QStringLiteral("Available Disk Space: ") + QString::number(*available)
                + QStringLiteral(" MB");
    }
    for (const QString& text : lines) {
        QLabel* label = dialogText(text, 14, QFont::Normal, Qt::AlignLeft);
        textColumn->addWidget(label);
        m_freeSpaceTexts << label;
    }
    freeSpace->setSubtitleWidget(texts);
    m_overrideButton = new MyIconButton(QStringLiteral("free_disk_space_override_key"),
        IconView::glyph(QStringLiteral("edit"), MainColors::ultraLight, 22),
        [this] { startDetached(editOverride()); });
    freeSpace->addTrailing(m_overrideButton);
    block->addWidget(freeSpace);
}

void InternalValuesScreen::redrawHistory()
{
    clearLayout(m_historyBlock->layout());
    m_historyLines.clear();
    // The history as it is now, named by position from the names made when the page started.
    const QStringList& history = musicPlaylistValues().musicHistory;
    // A code beyond the end of the names is shown as "Unknown": with three codes and two names,
    // the third line gets it.
    for (int i = 0; i < history.size(); ++i) {
        auto* tile = new DevListTile(
            history[i], i < m_historyNames.size() ? m_historyNames[i] : QStringLiteral("Unknown"));
        m_historyBlock->layout()->addWidget(tile);
        m_historyLines << tile;
    }
}

// "500" sets the override to 500, while an empty text, "12.5", letters or a number too large for
// 64 bits clear it. The value is stored outside the page and so outlives it. The redraw brings the
// new figures up at once and replaces the edit button as well.
void InternalValuesScreen::applyOverrideText(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (text.isEmpty() || !ok) {
        freeDiskSpaceOverrideMB().reset();
    } else {
        freeDiskSpaceOverrideMB() = value;
    }
    redrawUser();
}

// Opens the dialog with the current override filled in and waits for it to close. No answer leaves
// the override as it is, which differs from an empty answer, which clears it.
QCoro::Task<void> InternalValuesScreen::editOverride()
{
    QPointer<InternalValuesScreen> self(this);
    auto asking = PopupDialogLayout::open(this, new OverrideDialog(freeDiskSpaceOverrideMB()));
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (self && answer) {
        applyOverrideText(answer->toString());
    }
}

} // namespace sonorell
