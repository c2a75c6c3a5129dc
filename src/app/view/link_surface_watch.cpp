/*
 * Keeps a ReceivedLinkWorkflow told of what the application window shows. Changes of location,
 * opening state, edit mode and modal routes all end in `report`, which reads the present state
 * afresh and sends it as one LinkSurface. `followPage` rewires the signals that belong to the
 * shown page and attaches the links when a home page shows and they are not attached yet. The
 * modal layer may appear later than this object, so an event filter on the window waits for it.
 */
#include "app/view/link_surface_watch.h"

#include "app/view/sr_router.h"
#include "common/blocs/selection_manager/selection_manager_bloc.h"
#include "common/blocs/update_orchestration/update_orchestration_bloc.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/widgets/modal/modal_layer.h"
#include "core/navigation/received_link_workflow.h"
#include "features/soundboard/blocs/edit_mode/edit_mode_bloc.h"
#include "features/soundboard/view/soundboard_screen.h"
#include "routes/home/home_page.h"
#include "routes/home/home_screen.h"

#include <QEvent>

#include <utility>

namespace sonorell {

LinkSurfaceWatch::LinkSurfaceWatch(
    std::shared_ptr<SRRouter> router, std::shared_ptr<ReceivedLinkWorkflow> links, QObject* parent)
    : QObject(parent)
    , m_owner(router)
    , m_router(router.get())
    , m_window(router->window())
    , m_links(std::move(links))
{
    connect(m_router, &SRRouter::locationChanged, this, &LinkSurfaceWatch::followPage);
    // Asked without making a layer: only a page or dialog opened makes one.
    m_window->installEventFilter(this);
    followPage();
}

LinkSurfaceWatch::~LinkSurfaceWatch()
{
    m_links->detach();
}

bool LinkSurfaceWatch::eventFilter(QObject* watched, QEvent* event)
{
    // The layer is not a layer yet while its base is made: looked for once control is back.
    if (watched == m_window && event->type() == QEvent::ChildAdded && !m_layer) {
        // With `this` as the context, the queued call is dropped if the watch is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (findLayer()) {
                    report();
                }
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

bool LinkSurfaceWatch::findLayer()
{
    if (m_layer || !m_window) {
        return false;
    }
    m_layer = m_window->findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!m_layer) {
        return false;
    }
    // The filter is not needed once the layer is found. Should the layer be destroyed later,
    // `m_layer` turns null and the `findLayer` call in `report` looks again.
    m_window->removeEventFilter(this);
    connect(m_layer, &ModalLayer::routesChanged, this, &LinkSurfaceWatch::report);
    return true;
}

void LinkSurfaceWatch::followPage()
{
    // The former page's connections go first, so its signals no longer report once another page is
    // followed.
    for (const QMetaObject::Connection& connection : std::exchange(m_pageWatch, {})) {
        disconnect(connection);
    }
    m_home = nullptr;
    m_editMode.reset();
    if (auto* page = m_router ? qobject_cast<HomePage*>(m_router->page()) : nullptr) {
        m_home = page->screen();
        m_pageWatch << connect(m_home, &HomeScreen::openingDone, this, &LinkSurfaceWatch::report);
        if (const SoundboardScreen* board = m_home->soundboardScreen()) {
            if (const auto editMode = board->scope()->find<EditModeBloc>()) {
                m_editMode = editMode;
                m_pageWatch << connect(editMode.get(), &BlocBase::changed, this, &LinkSurfaceWatch::report);
            }
        }
        const std::shared_ptr<SRRouter> router = m_owner.lock();
        // A later visit to the home page skips this while the links are attached, and so does a
        // router that is already gone.
        if (!m_links->isAttached() && router) {
            // The home page has made both holders by now.
            const std::shared_ptr<AppScope>& scope = router->scope();
            m_links->attach(std::weak_ptr<INavigator>(router), scope->find<ISRSIH>(),
                scope->find<UpdateOrchestrationBloc>(), scope->find<SelectionManagerBloc>());
        }
    }
    report();
}

void LinkSurfaceWatch::report()
{
    LinkSurface surface;
    if (m_router && m_router->location()) {
        surface.route = m_router->location()->path();
    }
    surface.homeOpened = m_home && m_home->isOpeningDone();
    findLayer();
    if (m_layer) {
        // Closed routes may still be on the stack for a moment; only open ones count.
        surface.openRoutes = m_layer->topRoute() ? m_layer->routeCount() : 0;
    }
    // The bloc is held weakly, so one that is gone or closed leaves `unsavedEdits` at its default.
    if (const std::shared_ptr<EditModeBloc> editMode = m_editMode.lock(); editMode && !editMode->isClosed()) {
        surface.unsavedEdits = editMode->state().isEditMode && editMode->state().isDirty();
    }
    m_links->setSurface(std::move(surface));
}

} // namespace sonorell
