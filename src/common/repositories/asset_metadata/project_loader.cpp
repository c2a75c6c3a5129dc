/*
 * Keeps a list of engine projects in step with the page locations that callers ask for. Loading
 * appends what the strategy returns to the kept projects; reloading works out the difference by
 * page UUID, removes first and loads second; unloading empties both kept lists. Pages are not
 * stored but gathered from the projects at each query. The tasks go on using the members after a
 * suspension, so the loader must outlive them.
 */
#include "common/repositories/asset_metadata/project_loader.h"

#include "common/repositories/asset_metadata/page_location_set.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/model/kesa_project.h"
#include "engine_binding/native/kesa_api_error_exception.h"

#include <QSet>

namespace sonorell {

// The name is copied into m_stackName before it is moved into the strategy; this relies on
// m_stackName being declared first, since members are initialised in declaration order.
ProjectLoader::ProjectLoader(QString stackName)
    : m_stackName(stackName)
    , m_strategy(std::move(stackName))
{
}

QCoro::Task<QList<std::shared_ptr<KesaPage>>> ProjectLoader::loadPages(QList<KesaPageLocation> locations)
{
    QList<std::shared_ptr<KesaProject>> projects = co_await m_strategy.load(std::move(locations));
    m_loadedProjects.append(projects);
    // The result covers all kept projects, earlier loads included, not just those loaded by this
    // call.
    co_return loadedPages();
}

QCoro::Task<bool> ProjectLoader::reloadPages(QList<KesaPageLocation> locations)
{
    if (!KesaEngine::instance()->playbackStackFactory().get(m_stackName)) {
        co_return false;
    }
    // Both differences are taken before any list changes. With A and B kept and B and C asked for,
    // C is new, A is stale and B is in neither list.
    const QList<KesaPageLocation> newLocations
        = PageLocationSet::missingFrom(locations, m_loadedPageLocations);
    const QSet<QUuid> staleUuids
        = PageLocationSet::uuids(PageLocationSet::missingFrom(m_loadedPageLocations, locations));

    QList<std::shared_ptr<KesaProject>> stale;
    // Only asked when something went stale: a reload of the loaded set makes no engine call.
    if (!staleUuids.isEmpty()) {
        for (const std::shared_ptr<KesaProject>& project : m_loadedProjects) {
            const auto pages = project->getLoadedPages();
            if (!pages) {
                continue;
            }
            for (const std::shared_ptr<KesaPage>& page : *pages) {
                if (page->uuid() && staleUuids.contains(*page->uuid())) {
                    stale.append(project);
                    // One stale page selects the whole project; stopping here keeps it from being
                    // listed twice.
                    break;
                }
            }
        }
    }

    bool result = true;
    if (!stale.isEmpty()) {
        result = co_await removeAll(stale);
        m_loadedProjects.removeIf([&](const auto& project) { return stale.contains(project); });
        m_loadedPageLocations.removeIf(
            [&](const KesaPageLocation& location) { return staleUuids.contains(location.uuid); });
    }
    if (!newLocations.isEmpty()) {
        QList<std::shared_ptr<KesaProject>> projects = co_await m_strategy.load(newLocations);
        m_loadedProjects.append(projects);
        m_loadedPageLocations.append(newLocations);
    }
    co_return result;
}

QCoro::Task<bool> ProjectLoader::unloadPages()
{
    bool result = true;
    if (KesaEngine::instance()->playbackStackFactory().get(m_stackName)) {
        // Passed by value, so the task works on its own copy of the list. The kept lists are
        // cleared afterwards whatever the result.
        result = co_await removeAll(m_loadedProjects);
    }
    m_loadedProjects.clear();
    m_loadedPageLocations.clear();
    co_return result;
}

QList<std::shared_ptr<KesaPage>> ProjectLoader::loadedPages() const
{
    QList<std::shared_ptr<KesaPage>> pages;
    for (const std::shared_ptr<KesaProject>& project : m_loadedProjects) {
        try {
            const auto projectPages = project->getLoadedPages();
            if (projectPages) {
                pages.append(*projectPages);
            }
        } catch (const KesaApiErrorException&) {
            // The engine could not list them (the project went away meanwhile): it has none.
        }
    }
    return pages;
}

QCoro::Task<bool> ProjectLoader::removeAll(QList<std::shared_ptr<KesaProject>> projects)
{
    bool result = true;
    for (const std::shared_ptr<KesaProject>& project : projects) {
        const bool removed = co_await project->remove();
        if (!removed) {
            result = false;
        }
    }
    co_return result;
}

} // namespace sonorell
