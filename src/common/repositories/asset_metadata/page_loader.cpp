#include "common/repositories/asset_metadata/page_loader.h"

#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_factory.h"
#include "engine_binding/model/kesa_page.h"

#include <QSet>

namespace sonorell {

namespace {

// The distinct UUIDs of the pages that have one, in first-seen order.
QList<QUuid> pageUuids(const QList<std::shared_ptr<KesaPage>>& pages)
{
    QList<QUuid> uuids;
    for (const std::shared_ptr<KesaPage>& page : pages) {
        if (page->uuid() && !uuids.contains(*page->uuid())) {
            uuids.append(*page->uuid());
        }
    }
    return uuids;
}

} // namespace

PageLoader::PageLoader(QString stackName)
    : m_stackName(stackName)
    , m_strategy(std::move(stackName))
{
}

QCoro::Task<QList<std::shared_ptr<KesaPage>>> PageLoader::loadPages(QList<KesaPageLocation> locations)
{
    QList<std::shared_ptr<KesaPage>> pages = co_await m_strategy.load(std::move(locations));
    m_loadedPages.append(pages);
    // A copy: this QCoro moves from what co_return names.
    QList<std::shared_ptr<KesaPage>> loaded = m_loadedPages;
    co_return loaded;
}

QCoro::Task<bool> PageLoader::reloadPages(QList<KesaPageLocation> locations)
{
    const std::shared_ptr<KesaPlaybackStack> stack
        = KesaEngine::instance()->playbackStackFactory().get(m_stackName);
    if (!stack) {
        co_return false;
    }
    QSet<QUuid> given;
    for (const KesaPageLocation& location : locations) {
        given.insert(location.uuid);
    }
    // A held page counts only while the engine says it is loaded; one it dropped is loaded again.
    QSet<QUuid> loaded;
    QList<std::shared_ptr<KesaPage>> stale;
    for (const std::shared_ptr<KesaPage>& page : m_loadedPages) {
        if (page->loaded() && page->uuid()) {
            loaded.insert(*page->uuid());
        }
        if (!(page->loaded() && page->uuid() && given.contains(*page->uuid()))) {
            stale.append(page);
        }
    }
    QList<KesaPageLocation> newLocations;
    for (const KesaPageLocation& location : locations) {
        if (!loaded.contains(location.uuid)) {
            newLocations.append(location);
        }
    }

    bool result = true;
    if (!stale.isEmpty()) {
        result = co_await stack->removePages(pageUuids(stale));
        m_loadedPages.removeIf([&](const auto& page) { return stale.contains(page); });
    }
    if (!newLocations.isEmpty()) {
        const QList<std::shared_ptr<KesaPage>> pages = co_await stack->loadPages(newLocations);
        if (pages.size() != newLocations.size()) {
            result = false;
        }
        m_loadedPages.append(pages);
    }
    co_return result;
}

QCoro::Task<bool> PageLoader::unloadPages()
{
    const std::shared_ptr<KesaPlaybackStack> stack
        = KesaEngine::instance()->playbackStackFactory().get(m_stackName);
    bool result = true;
    if (stack) {
        result = co_await stack->removePages(pageUuids(m_loadedPages));
        // The engine took them out; its reports come later. A music selected before they arrive
        // (the board built right after a reload) must load its page again, not play a removed one.
        if (result) {
            for (const std::shared_ptr<KesaPage>& page : m_loadedPages) {
                page->setLoaded(false);
            }
        }
    }
    m_loadedPages.clear();
    co_return result;
}

} // namespace sonorell
