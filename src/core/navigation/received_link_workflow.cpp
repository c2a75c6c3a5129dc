#include "core/navigation/received_link_workflow.h"

#include "common/blocs/home_opening/home_opening_workflow.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/utils/uri_handling/url_util.h"
#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"
#include "core/navigation/start_link.h"
#include "core/profile_guard.h"
#include "utils/logger/logger.h"

#include <utility>

namespace sonorell {

ReceivedLinkWorkflow::ReceivedLinkWorkflow()
    : Cubit(kTypeName, ReceivedLinkState {})
{
}

void ReceivedLinkWorkflow::listenTo(ProfileGuard& guard)
{
    connect(&guard, &ProfileGuard::argumentReceived, this, &ReceivedLinkWorkflow::receive);
}

void ReceivedLinkWorkflow::receive(const QString& argument)
{
    // Before the application its settings (and the log) may not be there yet.
    if (!m_attached) {
        if (m_detached) {
            Logger().warning(LogModule::route,
                QStringLiteral("Link from a later start not opened, the program is closing: ")
                    + UrlUtil::redactLink(argument));
        }
        m_received << argument;
        return;
    }
    decide(argument);
    openIfFree();
}

void ReceivedLinkWorkflow::decide(const QString& argument)
{
    const StartLink link(argument, m_settings);
    const std::optional<QString> target = link.startLink() ? link.startLink() : link.initialRoute();
    if (!target) {
        return;
    }
    Logger().info(
        LogModule::route, QStringLiteral("Link from a later start: ") + UrlUtil::redactLink(*target));
    // The same file opened twice while it waits opens once.
    if (state().waiting.contains(*target)) {
        return;
    }
    ReceivedLinkState next = state();
    next.waiting << *target;
    emit(std::move(next));
}

void ReceivedLinkWorkflow::attach(std::weak_ptr<INavigator> navigator, std::shared_ptr<ISRSIH> settings,
    std::shared_ptr<UpdateOrchestrationBloc> orchestration, std::shared_ptr<SelectionManagerBloc> selection)
{
    detach();
    m_detached = false;
    m_attached = true;
    m_navigator = std::move(navigator);
    m_settings = std::move(settings);
    m_orchestration = std::move(orchestration);
    m_selection = std::move(selection);
    // Queued: a page is never replaced from inside a holder's delivery or handler.
    if (m_orchestration) {
        m_holderWatch << connect(m_orchestration.get(), &BlocBase::changed, this,
            &ReceivedLinkWorkflow::openIfFree, Qt::QueuedConnection);
    }
    if (m_selection) {
        m_holderWatch << connect(m_selection.get(), &BlocBase::eventsHandled, this,
            &ReceivedLinkWorkflow::openIfFree, Qt::QueuedConnection);
    }
    for (const QString& argument : std::exchange(m_received, {})) {
        decide(argument);
    }
    openIfFree();
}

void ReceivedLinkWorkflow::detach()
{
    m_detached = m_detached || m_attached;
    m_attached = false;
    for (const QMetaObject::Connection& connection : std::exchange(m_holderWatch, {})) {
        disconnect(connection);
    }
    m_navigator.reset();
    m_settings.reset();
    m_orchestration.reset();
    m_selection.reset();
    m_surface = {};
}

void ReceivedLinkWorkflow::setSurface(LinkSurface surface)
{
    m_surface = std::move(surface);
    openIfFree();
}

bool ReceivedLinkWorkflow::canOpen() const
{
    // The quiet phases are the home page's own: any other takes the window to the update pages.
    const bool updateQuiet = !m_orchestration || m_orchestration->isClosed()
        || HomeOpeningWorkflow::isQuietPhase(m_orchestration->phase());
    // A preset chosen a moment ago is still being loaded after its list has closed.
    const bool selectionQuiet = !m_selection || m_selection->isClosed() || m_selection->eventsInHand() == 0;
    return m_attached && m_surface.route == QLatin1String(RouteRules::kHome) && m_surface.homeOpened
        && m_surface.openRoutes == 0 && !m_surface.unsavedEdits && updateQuiet && selectionQuiet;
}

void ReceivedLinkWorkflow::openIfFree()
{
    const std::shared_ptr<INavigator> navigator = m_navigator.lock();
    if (m_opening || !navigator || state().waiting.isEmpty() || !canOpen()) {
        return;
    }
    ReceivedLinkState next = state();
    const QString link = next.waiting.takeFirst();
    ++next.opened;
    emit(std::move(next));
    // The navigation reports the page it leaves for while it runs: nothing more opens meanwhile.
    m_opening = true;
    navigator->go(link);
    m_opening = false;
}

} // namespace sonorell
