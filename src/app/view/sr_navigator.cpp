#include "app/view/sr_navigator.h"

#include "common/widgets/modal/modal_layer.h"
#include "features/soundboard/view/soundboard_scaffold.h"

namespace sonorell {

SRNavigator::SRNavigator(QWidget* window)
    : m_window(window)
{
}

ModalRoute* SRNavigator::push(QWidget* page, std::shared_ptr<const AppScope> openerScope)
{
    return ModalLayer::of(m_window)->push(page, ModalRouteOptions::page(), std::move(openerScope));
}

ModalRoute* SRNavigator::topRoute() const
{
    if (!m_window) {
        return nullptr;
    }
    // Asked without making a layer: a window that never opened a route has none.
    auto* layer = m_window->window()->findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
    return layer ? layer->topRoute() : nullptr;
}

bool SRNavigator::pop(std::optional<QVariant> result)
{
    if (ModalRoute* route = topRoute()) {
        // Without a result it is a step back: the page may first finish leaving in its own way.
        if (result) {
            route->close(std::move(result));
        } else {
            route->dismiss();
        }
        return true;
    }
    return closeDrawer();
}

bool SRNavigator::canPop() const
{
    return topRoute() != nullptr;
}

void SRNavigator::closeRoutes()
{
    while (ModalRoute* route = topRoute()) {
        route->close();
    }
}

void SRNavigator::popUntilRoot()
{
    closeRoutes();
    closeDrawer();
}

bool SRNavigator::closeDrawer()
{
    SoundboardScaffold* scaffold = SoundboardScaffold::current();
    if (!scaffold || !m_window || scaffold->window() != m_window->window() || !scaffold->isDrawerOpen()) {
        return false;
    }
    scaffold->closeDrawer();
    return true;
}

} // namespace sonorell
