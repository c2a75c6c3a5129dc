/*
 * Opens the start-up dialog when the selection manager's state is neither suspended nor selected.
 * The constructor's first check and the later state changes all go through handle(), which starts
 * showDialog() as a detached run. That run shares only the Life record with the handler:
 * dialogOpen keeps a second dialog from opening, and disposed silences the closing callback.
 */
#include "common/services/recover/recover_handler.h"

#include "common/utils/task_utils.h"
#include "utils/logger/logger.h"

namespace sonorell {

namespace {

QString typeOf(const SelectionManagerStates& state)
{
    return std::visit([](const auto& alternative) { return alternative.typeName(); }, state);
}

} // namespace

RecoverHandler::RecoverHandler(const StateHolder<SelectionManagerStates>& selectionManager,
    std::function<QCoro::Task<void>()> openDialog, std::function<void()> onClosed)
    : m_openDialog(std::move(openDialog))
    , m_onClosed(std::move(onClosed))
{
    // The current state is handled directly, so a selection missing at construction need not wait
    // for a change.
    handle(selectionManager.state());
    m_subscription = selectionManager.listen([this](const SelectionManagerStates& state) { handle(state); });
}

RecoverHandler::~RecoverHandler()
{
    dispose();
}

void RecoverHandler::dispose()
{
    m_subscription.cancel();
    // An open dialog's run goes on, but skips onClosed from here.
    m_life->disposed = true;
}

void RecoverHandler::handle(const SelectionManagerStates& state)
{
    if (m_life->dialogOpen) {
        Logger().info(LogModule::selectionManager,
            QStringLiteral("[NoUniverseDbg] RecoverHandler: state=") + typeOf(state)
                + QStringLiteral(" but universe dialog already open — ignoring"));
        return;
    }
    if (std::holds_alternative<SelectionManagerSuspendedState>(state)) {
        Logger().info(LogModule::selectionManager,
            QStringLiteral("[NoUniverseDbg] RecoverHandler: suspended state — universe screen NOT shown"));
        return;
    }
    if (std::holds_alternative<SelectionManagerSelectedState>(state)) {
        Logger().info(LogModule::selectionManager,
            QStringLiteral("[NoUniverseDbg] RecoverHandler: state=SelectedState → universe screen NOT shown "
                           "(a selection exists)"));
        return;
    }
    Logger().info(LogModule::selectionManager,
        QStringLiteral("[NoUniverseDbg] RecoverHandler: state=") + typeOf(state)
            + QStringLiteral(" (not selected) → showing UniverseScreenStartupScreen"));
    // Set before the run starts: were openDialog to complete at once, setting it afterwards would
    // overwrite the run's reset and block every later dialog.
    m_life->dialogOpen = true;
    // Not awaited: runs until the dialog closes.
    startDetached(showDialog(m_life, m_openDialog, m_onClosed));
}

QCoro::Task<void> RecoverHandler::showDialog(
    std::shared_ptr<Life> life, std::function<QCoro::Task<void>()> openDialog, std::function<void()> onClosed)
{
    auto dialog = openDialog();
    co_await std::move(dialog);
    // Cleared before onClosed, so a state change caused by the callback can open the next dialog.
    life->dialogOpen = false;
    if (!life->disposed && onClosed) {
        onClosed();
    }
}

} // namespace sonorell
