/*
 * A button that gathers the state holders from the scope at the moment of the press, builds the
 * quit service from them and hands it to the confirmation dialog. Nothing is quit here: the dialog
 * owns the service and decides when it runs.
 */
#include "features/soundboard/view/quit_demo_mode_button.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/skin/skin_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/widgets/binding/state_binding.h"
#include "features/soundboard/services/quit_demo_mode.h"
#include "features/soundboard/view/quit_demo_dialog.h"
#include "utils/instance_cache/app_scope.h"

namespace sonorell {

// The body reads m_scope because the scope argument has already been moved from.
QuitDemoModeButton::QuitDemoModeButton(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : GradientElevatedButton(
        QString::fromLatin1(kKey), QStringLiteral("Quit Demo"), [this] { openDialog(); }, false, parent)
    , m_scope(std::move(scope))
{
    // The gradient is the skin's.
    if (const auto skin = m_scope->find<SkinBloc>()) {
        repaintOn(*this, *skin);
    }
}

void QuitDemoModeButton::openDialog()
{
    const auto demoMode = m_scope->find<DemoModeBloc>();
    const auto user = m_scope->find<UserBloc>();
    const auto updates = m_scope->find<UpdateOrchestrationBloc>();
    if (!demoMode || !user || !updates) {
        return;
    }
    // Unlike the three holders above, the scheduler is optional: the default one steps in.
    const auto scheduler = m_scope->find<ITimeoutScheduler>();
    // The holders are the application's and outlive any dialog.
    auto quit = std::make_shared<QuitDemoMode>(
        *demoMode, *user, *updates, scheduler ? *scheduler : defaultTimeoutScheduler());
    QuitDemoDialog::open(this, std::move(quit));
}

} // namespace sonorell
