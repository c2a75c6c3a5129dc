/*
 * Lists the universes as tiles and deals with an empty list by recovery, a content update or a
 * dialog. Each state of the universe bloc runs rebuild(), which picks the loading, error or tile
 * page; a new list first starts a preset lookup, which runs rebuild() again with its result. The
 * first empty list schedules a recovery that ends by reloading the bloc, and an empty list after
 * that schedules decide(). The run flags are shared by all screens, while queued calls and
 * coroutines hold guarded pointers, because a screen may be gone before they continue.
 */
#include "features/drawer/view/universe/universe_screen.h"

#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/universe/universe_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/data_providers/file_manager/i_file_manager.h"
#include "common/data_providers/preset_data/db_preset_data_dataprovider.h"
#include "common/exception_handling/base_exception.h"
#include "common/exception_handling/exception_handler.h"
#include "common/services/alias/i_alias_service.h"
#include "common/services/recover/recover_service.h"
#include "common/services/universe/universe_service.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/dialogs/snack_bar.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/theme/app_theme.h"
#include "core/navigation/i_navigator.h"
#include "features/drawer/utils/universe_tiles.h"
#include "features/drawer/view/clear_scroll_area.h"
#include "features/drawer/view/presets/scene_preset_screen.h"
#include "features/drawer/view/universe/universe_tile.h"
#include "utils/logger/logger.h"
#include "utils/service_locator/service_locator.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kTileSpacing = 12;
constexpr int kRestorePadding = 16;
constexpr int kDialogActionGap = 12;

// One recovery per run; the flags outlive every screen.
struct RunFlags {
    // Set when a recovery has finished, whether or not it succeeded; one that stopped because its
    // screen was gone doesn't count.
    bool recoveryAttempted = false;
    // Set from the scheduling of a recovery to its end, so that further rebuilds, or another
    // screen, don't start a second one.
    bool recoveryRunning = false;
    // True only while the dialog is open, which keeps it to one at a time.
    bool noUniverseDialogShown = false;
};

// One object for the whole run. resetRunFlags() assigns to it in place, so references that
// coroutines hold across a suspension stay valid.
RunFlags& runFlags()
{
    static RunFlags flags;
    return flags;
}

void info(const QString& text)
{
    Logger().info(LogModule::universe, text);
}

void warning(const QString& text)
{
    Logger().warning(LogModule::universe, text);
}

bool isUpdateRunning(UpdateOrchestrationPhase phase)
{
    // Written as an exclusion: any phase other than these two counts as running, including one
    // added to the enum later.
    return phase != UpdateOrchestrationPhase::idle && phase != UpdateOrchestrationPhase::completed;
}

QString stateTypeName(const UniverseStates& state)
{
    // Every alternative of the state variant needs a kTypeName, or this doesn't compile.
    return std::visit(
        [](const auto& value) { return QString::fromLatin1(std::decay_t<decltype(value)>::kTypeName); },
        state);
}

// Still shown: not destroyed and not in a route that has closed.
bool isMounted(const QPointer<UniverseScreen>& screen)
{
    if (!screen) {
        return false;
    }
    // A screen that lies in no route, such as one embedded in a page, counts as shown for as long
    // as it exists.
    const ModalRoute* route = ModalRoute::of(screen);
    return route == nullptr || !route->isClosed();
}

// Runs `call` from the event loop once the current frame is done.
void afterFrame(std::function<void()> call)
{
    // Tied to the application rather than to a screen, so the call runs even if the screen that
    // asked for it has been destroyed. recover() needs this to clear recoveryRunning in that case.
    QTimer::singleShot(0, qApp, std::move(call));
}

} // namespace

UniverseScreen::UniverseScreen(
    std::shared_ptr<const AppScope> scope, bool showCloseButton, bool showRestoreButton, QWidget* parent)
    : QWidget(parent)
    , m_scope(std::move(scope))
    , m_showCloseButton(showCloseButton)
    , m_showRestoreButton(showRestoreButton)
    , m_universeBloc(m_scope->get<UniverseBloc>())
    , m_updates(m_scope->get<UpdateOrchestrationBloc>())
    , m_recover(m_scope->get<RecoverService>())
    , m_presets(m_scope->get<DbPresetDataDataprovider>())
    , m_aliases(m_scope->get<IAliasService>())
    , m_universeService(m_scope->get<UniverseService>())
{
    setObjectName(QStringLiteral("universe_screen"));
    m_selection = m_scope->find<SelectionManagerBloc>();
    if (!m_selection) {
        m_selection = m_scope->get<SelectionHolder>();
    }
    // The scope's file manager is preferred over the service locator's. With neither, the content
    // root keeps its default value and the tiles are built with that.
    std::shared_ptr<IAssetFileManager> files = m_scope->find<IAssetFileManager>();
    if (!files && ServiceLocator::instance().isRegistered<IAssetFileManager>()) {
        files = ServiceLocator::instance().get<IAssetFileManager>();
    }
    if (files) {
        m_contentRoot = files->resourcesDirectoryPath();
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    m_title = new DialogTitle(QString::fromLatin1(kTitle), QString::fromLatin1(kCloseButtonKey),
        m_showCloseButton || Util::isDeveloper());
    column->addWidget(m_title);

    m_area = new QStackedWidget();
    m_loading = new LoadingIndicator();
    m_error = dialogText(QString(), 16, QFont::Normal);
    m_error->setObjectName(QStringLiteral("universe_screen_error"));
    m_grid = clearScrollArea(nullptr, QStringLiteral("universe_screen_grid"));
    for (QWidget* page : { m_loading, static_cast<QWidget*>(m_error), static_cast<QWidget*>(m_grid) }) {
        m_area->addWidget(page);
    }
    column->addWidget(m_area, 1);

    if (m_showRestoreButton) {
        m_restoreArea = new QWidget();
        auto* restoreColumn = new QVBoxLayout(m_restoreArea);
        restoreColumn->setContentsMargins(kRestorePadding, kRestorePadding, kRestorePadding, kRestorePadding);
        // Hidden until buildRestoreArea() finds something to restore; otherwise its padding would
        // leave an empty strip below the list.
        m_restoreArea->hide();
        column->addWidget(m_restoreArea);
        startDetached(buildRestoreArea());
    }

    m_subscription = m_universeBloc->listen([this](const UniverseStates& /*state*/) { rebuild(); });
    // The listener reports later changes, so the state the bloc already holds has to be shown by
    // this call.
    rebuild();
}

UniverseScreen::~UniverseScreen()
{
    // The listener holds a plain `this`, so it must be cancelled before the screen is gone.
    m_subscription.cancel();
}

QCoro::Task<void> UniverseScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    // The popup form has a close button and no restore button.
    auto* screen = new UniverseScreen(scope, true, false);
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

bool UniverseScreen::recoveryAttempted()
{
    return runFlags().recoveryAttempted;
}

bool UniverseScreen::recoveryRunning()
{
    return runFlags().recoveryRunning;
}

bool UniverseScreen::noUniverseDialogShown()
{
    return runFlags().noUniverseDialogShown;
}

void UniverseScreen::resetRunFlags()
{
    runFlags() = RunFlags();
}

QList<UniverseTile*> UniverseScreen::tiles() const
{
    // The grid keeps its old tiles while the loading or error page is in front, so those are not
    // reported as shown.
    if (m_area->currentWidget() != m_grid || !m_grid->widget()) {
        return {};
    }
    return m_grid->widget()->findChildren<UniverseTile*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* UniverseScreen::gridArea() const
{
    return m_area->currentWidget();
}

void UniverseScreen::closeScreen()
{
    PopupDialogLayout::closeRouteOf(this);
}

QSize UniverseScreen::sizeHint() const
{
    const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    // Leaves 80 of the window's height free but asks for at least 320: a window of 900 gives 820,
    // one of 350 gives 320. Without a parent the height is 640.
    const int height = host ? std::max(320, host->height() - 80) : 640;
    return { 560, height };
}

void UniverseScreen::paintEvent(QPaintEvent* /*event*/)
{
    paintDialogSurface(*this);
}

// Chooses the page from the bloc's state and the lookup for its list, and may run any number of
// times for the same state. The tests go from least to most known: no list, a failed lookup, a
// lookup still running, an empty list, then tiles.
void UniverseScreen::rebuild()
{
    const UniverseStates& state = m_universeBloc->state();
    const UniverseLoadedState* loaded = loadedUniverses(state);
    info(QStringLiteral("[NoUniverseDbg] BUILD: universe state %1%2")
             .arg(stateTypeName(state),
                 loaded
                     ? QStringLiteral(", %1 universes").arg(loaded->universes ? loaded->universes->size() : 0)
                     : QString()));
    if (!loaded || !loaded->universes) {
        showLoading();
        return;
    }
    const std::shared_ptr<const UniverseList>& universes = loaded->universes;
    // Lists are compared by pointer, not by content. A state that carries the same list keeps its
    // flags, while a reloaded list starts a new lookup even if it holds the same universes.
    if (m_lookup.universes != universes) {
        // Recorded before the lookup starts, because lookupPresets() delivers its result only if
        // this list is still the current one.
        m_lookup = Lookup { universes, std::nullopt, nullptr, false };
        startDetached(lookupPresets(universes));
    }
    if (m_lookup.error) {
        // Later rebuilds meet the same error again; it is reported once for each lookup but shown
        // each time.
        if (!m_lookup.errorReported) {
            m_lookup.errorReported = true;
            SRExceptionHandler::instance().reportError(
                m_lookup.error, QStringLiteral("Universe screen preset lookup failed"));
        }
        showError(QStringLiteral("Failed to load universes: ") + sonorell::errorText(m_lookup.error));
        return;
    }
    // Neither an error nor flags means that the lookup is still running.
    if (!m_lookup.flags) {
        showLoading();
        return;
    }
    // An empty list gets here only after its own lookup, so recovery and decision wait for that
    // too.
    if (universes->empty()) {
        onEmptyList();
        return;
    }
    showTiles(*universes, *m_lookup.flags);
}

void UniverseScreen::showLoading()
{
    m_area->setCurrentWidget(m_loading);
    Q_EMIT rebuilt();
}

void UniverseScreen::showError(const QString& text)
{
    m_error->setText(text);
    m_area->setCurrentWidget(m_error);
    Q_EMIT rebuilt();
}

// Replaces the whole column of tiles. `hasPresets` goes by position, with one flag for each
// universe in the list.
void UniverseScreen::showTiles(const UniverseList& universes, const std::vector<bool>& hasPresets)
{
    auto* column = new QWidget();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTileSpacing);
    for (const UniverseTiles::Entry& entry : UniverseTiles::orderUniverses(universes, hasPresets)) {
        info(QStringLiteral("Showing universe ") + entry.universe.defaultDisplayName().value_or(QString()));
        // Copied for the click function, since `entry` refers to an element of a temporary list
        // that is gone after the loop.
        const Universe universe = entry.universe;
        const bool locked = entry.isLocked;
        layout->addWidget(new UniverseTile(entry.universe, entry.isLocked, m_contentRoot,
            [this, universe, locked] { onTileTapped(universe, locked); }));
    }
    layout->addStretch(1);
    // takeWidget() hands over ownership, so the old column and its tiles are deleted here; on the
    // first call it gives null, which delete accepts.
    delete m_grid->takeWidget();
    m_grid->setWidget(column);
    // Has to follow setWidget(), which turns the content's own background on.
    column->setAutoFillBackground(false);
    m_area->setCurrentWidget(m_grid);
    Q_EMIT rebuilt();
}

// Runs on each rebuild with an empty list. The first schedules the recovery, those during it only
// show the loading indicator, and those after it show an empty grid and schedule a decision.
void UniverseScreen::onEmptyList()
{
    RunFlags& flags = runFlags();
    QPointer<UniverseScreen> self(this);
    if (!flags.recoveryAttempted) {
        if (!flags.recoveryRunning) {
            flags.recoveryRunning = true;
            info(QStringLiteral(
                "[NoUniverseDbg] BUILD: 0 universes, first recovery attempt → LoadingIndicator "
                "(scheduling createAllUniverses)"));
            // The function captures the services themselves and only a guarded pointer to the
            // screen, because it may run after the screen has been destroyed.
            afterFrame([self, aliases = m_aliases, service = m_universeService, bloc = m_universeBloc] {
                startDetached(recover(self, aliases, service, bloc));
            });
        }
        showLoading();
        return;
    }
    showTiles({}, {});
    info(QStringLiteral(
        "[NoUniverseDbg] BUILD: 0 universes AND recovery already attempted → scheduling decision "
        "(dialog vs contentUpdate)"));
    // The window is passed along because the dialog opens over it and not over this screen.
    // Several rebuilds can each schedule a decision; noUniverseDialogShown then keeps the dialogs
    // to one.
    afterFrame([self, updates = m_updates, navigator = m_scope->find<INavigator>(),
                   window = QPointer<QWidget>(window())] { decide(self, updates, navigator, window); });
}

void UniverseScreen::onTileTapped(const Universe& universe, bool isLocked)
{
    // A locked tile answers with a notice only: nothing is selected and no page opens.
    if (isLocked) {
        SnackBar::showMessage(this, QString::fromLatin1(kLockedNotice));
        return;
    }
    m_universeBloc->add(UniverseSelectEvent(universe));
    // Captured by the page's function in place of the screen, so that function doesn't depend on
    // this screen still being there.
    const std::shared_ptr<INavigator> navigator = m_scope->get<INavigator>();
    // A load returns to the soundboard: every page and dialog above the root closes.
    auto* page = new ScenePresetScreen(m_scope, [navigator] { navigator->popUntilRoot(); });
    navigator->push(page, m_scope);
}

// Fetches the flags for one list and hands them to rebuild(). The list is held by a shared pointer
// for the whole wait, and after it the screen is reached only through the guarded pointer.
QCoro::Task<void> UniverseScreen::lookupPresets(std::shared_ptr<const UniverseList> universes)
{
    QPointer<UniverseScreen> self(this);
    std::optional<std::vector<bool>> flags;
    std::exception_ptr error;
    try {
        std::vector<bool> found = co_await lookupPresetsPerUniverse(m_presets, universes);
        flags = std::move(found);
    } catch (...) {
        error = std::current_exception();
    }
    // The screen may have been destroyed during the wait, or a newer list may have arrived with a
    // lookup of its own. A late result must not overwrite that one.
    if (!self || self->m_lookup.universes != universes) {
        co_return;
    }
    self->m_lookup.flags = std::move(flags);
    // Exactly one of the flags and the error is set now, which tells rebuild() that the wait is
    // over.
    self->m_lookup.error = error;
    self->rebuild();
}

QCoro::Task<std::vector<bool>> UniverseScreen::lookupPresetsPerUniverse(
    std::shared_ptr<DbPresetDataDataprovider> presets, std::shared_ptr<const UniverseList> universes)
{
    std::vector<PresetData> all;
    bool failed = false;
    try {
        std::vector<PresetData> read = co_await presets->getAllPresets();
        all = std::move(read);
    } catch (...) {
        SRExceptionHandler::instance().reportError(
            std::current_exception(), QStringLiteral("Universe preset lookup failed"));
        failed = true;
    }
    if (failed) {
        // A failed read doesn't fail the screen: it is reported, and every universe counts as
        // having no presets, so three universes give three false flags.
        co_return std::vector<bool>(universes->size(), false);
    }
    co_return UniverseTiles::presetsPerUniverse(*universes, all);
}

// Creates universes from the production codes of the local aliases, then has the bloc load again.
// It works on its arguments and the run flags, so it can finish after the screen is gone.
QCoro::Task<void> UniverseScreen::recover(QPointer<UniverseScreen> self,
    std::shared_ptr<IAliasService> aliases, std::shared_ptr<UniverseService> universeService,
    std::shared_ptr<UniverseBloc> universeBloc)
{
    RunFlags& flags = runFlags();
    if (!isMounted(self)) {
        // Only the running flag is cleared, so that the next screen with an empty list can still
        // make the attempt.
        flags.recoveryRunning = false;
        warning(QStringLiteral(
            "[NoUniverseDbg] recovery callback: context not mounted — aborting, recovery stays available"));
        co_return;
    }
    info(
        QStringLiteral("[NoUniverseDbg] recovery: No universes found, attempting to create from presets..."));
    try {
        const QList<Alias> found = co_await aliases->getAllAliases();
        info(QStringLiteral("[NoUniverseDbg] recovery: found %1 local aliases to derive universes from")
                 .arg(found.size()));
        QStringList codes;
        codes.reserve(found.size());
        for (const Alias& alias : found) {
            codes << alias.aliasModel().aliasProductionCode();
        }
        co_await universeService->createAllUniverses(codes);
    } catch (...) {
        SRExceptionHandler::instance().reportError(
            std::current_exception(), QStringLiteral("Universe recovery (createAllUniverses) failed"));
    }
    // Set after a failure too, and before the reload: if the list comes back empty, onEmptyList()
    // goes on to the decision instead of recovering over and over.
    flags.recoveryAttempted = true;
    flags.recoveryRunning = false;
    // Checked again because the screen may have closed while the universes were being created.
    if (isMounted(self)) {
        info(QStringLiteral("[NoUniverseDbg] recovery: createAllUniverses done → dispatching "
                            "UniverseLoadEvent to force a rebuild"));
        universeBloc->add(UniverseLoadEvent());
    } else {
        warning(QStringLiteral(
            "[NoUniverseDbg] recovery: context not mounted after createAllUniverses — cannot reload"));
    }
}

// Chooses between the update page and the dialog when the recovery has left no universes. The
// phase is read now rather than at scheduling, as it may have changed in between.
void UniverseScreen::decide(QPointer<UniverseScreen> self, std::shared_ptr<UpdateOrchestrationBloc> updates,
    std::shared_ptr<INavigator> navigator, QPointer<QWidget> window)
{
    if (!isMounted(self)) {
        warning(QStringLiteral("[NoUniverseDbg] decision callback: context not mounted — no dialog shown"));
        return;
    }
    const UpdateOrchestrationPhase phase = updates->phase();
    const bool running = isUpdateRunning(phase);
    info(QStringLiteral("[NoUniverseDbg] decision: orchestrator phase=%1, isUpdateRunning=%2")
             .arg(toString(phase), running ? QStringLiteral("true") : QStringLiteral("false")));
    if (running) {
        info(QStringLiteral(
            "[NoUniverseDbg] decision: update running → closing universe screen and go(/contentUpdateNew)"));
        // The screen isn't used after this call; the navigator is held separately and may be null.
        self->closeScreen();
        if (navigator) {
            navigator->go(QString::fromLatin1(kContentUpdateRoute));
        }
        return;
    }
    info(QStringLiteral("[NoUniverseDbg] decision: no update running → show No-Universe dialog"));
    startDetached(showNoUniverseDialog(window, updates, navigator));
}

QCoro::Task<void> UniverseScreen::showNoUniverseDialog(QPointer<QWidget> context,
    std::shared_ptr<UpdateOrchestrationBloc> updates, std::shared_ptr<INavigator> navigator)
{
    RunFlags& flags = runFlags();
    // Decisions scheduled together arrive one after another, so those after the first stop here.
    // So does one whose window has been destroyed.
    if (flags.noUniverseDialogShown || !context) {
        co_return;
    }
    // Set before the coroutine first waits; otherwise a second call could pass the test above
    // while the dialog is open.
    flags.noUniverseDialogShown = true;
    warning(QStringLiteral(
        "[NoUniverseDbg] _showNoUniverseDialog() invoked — presenting \"No Universe Available\" dialog"));
    // The buttons need a way to close a dialog that is built after them, so they share this
    // holder, which is filled in below. It turns null when the dialog is destroyed, and closing
    // then does nothing.
    auto handle = std::make_shared<QPointer<AlertDialog>>();
    const auto closeDialog = [handle] {
        if (*handle) {
            if (ModalRoute* route = ModalRoute::of(*handle)) {
                route->close();
            }
        }
    };
    auto* update
        = new GradientElevatedButton({}, QStringLiteral("Update"), [closeDialog, updates, navigator] {
              warning(QStringLiteral("User requested content update"));
              closeDialog();
              // Read at the click, since an update may have started while the dialog was open. A
              // running one is shown rather than started a second time.
              const UpdateOrchestrationPhase phase = updates->phase();
              if (!isUpdateRunning(phase)) {
                  updates->add(StartUpdateOrchestrationEvent());
              } else if (navigator) {
                  navigator->go(QString::fromLatin1(kContentUpdateRoute));
              }
          });
    auto* quit = new RoundTextButton({}, QStringLiteral("Quit"), [] {
        warning(QStringLiteral("User quit application due to missing universes"));
        startDetached(Util::killApp());
    });
    auto* dialog = new AlertDialog(QStringLiteral("No Universe Available"),
        QStringLiteral("No universe could be found. Sonorell cannot continue without at least one universe."),
        { update, dialogGap(kDialogActionGap, 0), quit });
    dialog->setObjectName(QStringLiteral("no_universe_dialog"));
    *handle = dialog;
    ModalRouteOptions options;
    // A click outside must not close the dialog, so the user has to choose one of its actions.
    options.barrierDismissible = false;
    auto closed = ModalLayer::of(context)->open(dialog, options);
    co_await std::move(closed);
    // Cleared after closing, so that a later empty list can bring the dialog up again.
    flags.noUniverseDialogShown = false;
}

// Fills the hidden area with the restore button once the stored snapshot is read. No button
// appears if the snapshot names no preset or can't be read.
QCoro::Task<void> UniverseScreen::buildRestoreArea()
{
    QPointer<UniverseScreen> self(this);
    // A copy of its own keeps the service alive during the wait, even if the screen and its member
    // are destroyed.
    std::shared_ptr<RecoverService> recover = m_recover;
    RecoverSnapshot snapshot;
    try {
        RecoverSnapshot stored = co_await recover->snapshot();
        snapshot = std::move(stored);
    } catch (...) {
        // An unreadable snapshot is the default one: nothing to restore.
        snapshot = RecoverSnapshot();
    }
    // The guarded pointer is tested first, as the screen may have closed during the read.
    if (!self || snapshot.presetId.isEmpty()) {
        co_return;
    }
    self->m_restore = new GradientElevatedButton({}, QString::fromLatin1(kRestoreLabel), [self] {
        if (self) {
            // Sent before the screen closes, because the selection is reached through a member of
            // the screen.
            self->m_selection->add(SelectionManagerRecoverEvent());
            self->closeScreen();
        }
    });
    self->m_restoreArea->layout()->addWidget(self->m_restore);
    self->m_restoreArea->show();
}

} // namespace sonorell
