/*
 * Builds the start-up form of the universe screen and closes it whenever content is being
 * replaced. Two checks share one phase test: a look after the first frame catches an update that
 * was already under way, and a subscription catches one that begins later. The opener creates the
 * screen, hands it to the popup dialog and waits until that closes.
 */
#include "features/drawer/view/universe/universe_screen_startup_screen.h"

#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/widgets/after_first_frame.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "utils/logger/logger.h"

#include <QPointer>

namespace sonorell {

namespace {

// The phases in which no content is being replaced under the screen.
bool isQuietPhase(UpdateOrchestrationPhase phase)
{
    // A background download counts as quiet, so the screen stays open during it; a phase not
    // listed here closes it.
    return phase == UpdateOrchestrationPhase::idle || phase == UpdateOrchestrationPhase::completed
        || phase == UpdateOrchestrationPhase::backgroundDownload;
}

} // namespace

UniverseScreenStartupScreen::UniverseScreenStartupScreen(
    std::shared_ptr<const AppScope> scope, QWidget* parent)
    : UniverseScreen(std::move(scope), false, true, parent)
{
    setObjectName(QStringLiteral("universe_screen_startup_screen"));
    // The callback runs later, when the screen may already be gone, so it holds a guarded pointer
    // instead of a bare this.
    QPointer<UniverseScreenStartupScreen> self(this);
    runAfterFirstFrame(this, [self] {
        if (!self) {
            return;
        }
        const UpdateOrchestrationPhase phase = self->updates()->phase();
        if (!isQuietPhase(phase)) {
            Logger().warning(LogModule::universe,
                QStringLiteral(
                    "[NoUniverseDbg] startup universe dialog opened while update is running (phase=%1) "
                    "→ closing it")
                    .arg(toString(phase)));
            self->closeScreen();
        }
    });
    m_updateSubscription = updates()->listenWithPrevious(
        [this](const UpdateOrchestrationStatePtr& previous, const UpdateOrchestrationStatePtr& current) {
            // Only the step from quiet to busy closes the screen: idle to backgroundDownload
            // leaves it open, and a change between two busy phases does not call closeScreen()
            // again.
            if (isQuietPhase(previous->phase()) && !isQuietPhase(current->phase())) {
                Logger().warning(LogModule::universe,
                    QStringLiteral(
                        "[NoUniverseDbg] update started while startup universe dialog is open (phase=%1) "
                        "→ closing it")
                        .arg(toString(current->phase())));
                closeScreen();
            }
        });
}

UniverseScreenStartupScreen::~UniverseScreenStartupScreen()
{
    // The listener captures this, so it must be off before the members go.
    m_updateSubscription.cancel();
}

QCoro::Task<void> openUniverseStartupForm(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    // The scope is copied here, not moved, because the next call still needs it.
    auto* screen = new UniverseScreenStartupScreen(scope);
    auto closed = PopupDialogLayout::open(context, screen, false, scope);
    co_await std::move(closed);
}

} // namespace sonorell
