/*
 * Keeps one process-wide registry of pages per playback stack, by path and by UUID, and feeds the
 * engine's page reports into it. A page starts out with a path only; once it takes a UUID it is
 * also listed under that UUID and its stack is subscribed to. Each report then makes sure a page
 * exists for its UUID and, on success, passes the loaded flag to the pages of that stack that
 * carry it. Creating a playback needs the UUID, so it has to be initialized first.
 */
#include "engine_binding/model/kesa_page.h"

#include "engine_binding/base/kesa_console.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_callbacks.h"
#include "engine_binding/playback/kesa_page_playback.h"

#include <map>

namespace sonorell {

namespace {

struct StackSubscription {
    // Keeps the stack, and so its address as the key, for as long as the entry lives.
    std::shared_ptr<KesaPlaybackStack> stack;
    KesaStreamSubscription subscription;
};

// Process-wide and never freed: entries outlive every stack, even at exit.
struct PageRegistry {
    std::map<const KesaPlaybackStack*, std::map<QString, std::shared_ptr<KesaPage>>> byPath;
    std::map<const KesaPlaybackStack*, std::map<QUuid, std::shared_ptr<KesaPage>>> byUuid;
    std::map<const KesaPlaybackStack*, StackSubscription> subscriptions;
};

PageRegistry& registry()
{
    // Only the pointer is static, so no destructor runs for the maps at exit; a plain static
    // object would be torn down then, releasing pages and stacks.
    static auto* instance = new PageRegistry;
    return *instance;
}

template <typename Key>
std::shared_ptr<KesaPage> lookUp(const std::map<const KesaPlaybackStack*, std::map<Key, std::shared_ptr<KesaPage>>>& pages,
                                 const KesaPlaybackStack* stack, const Key& key)
{
    // Both levels are searched with find, since operator[] would leave an empty inner map behind
    // for each stack merely asked about.
    if (const auto forStack = pages.find(stack); forStack != pages.end()) {
        if (const auto found = forStack->second.find(key); found != forStack->second.end()) {
            return found->second;
        }
    }
    return nullptr;
}

// For "Music.Intro.Loop" the last dot is at 11, so the id is the text from 12 on, "Loop". A path
// ending in a dot gives an empty id.
QString idOfPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot + 1);
}

} // namespace

// The id is computed from the member, not from the parameter, which has been moved from by then;
// this relies on m_path being declared before m_id.
KesaPage::KesaPage(Token, QString path, std::shared_ptr<KesaPlaybackStack> stack)
    : m_path(std::move(path)), m_id(idOfPath(m_path)), m_stack(std::move(stack))
{
}

std::shared_ptr<KesaPage> KesaPage::withPath(const QString& path, const std::shared_ptr<KesaPlaybackStack>& stack)
{
    if (auto page = lookUp(registry().byPath, stack.get(), path)) {
        return page;
    }
    return fromPath(path, stack);
}

std::shared_ptr<KesaPage> KesaPage::withUuid(const QUuid& uuid, const std::shared_ptr<KesaPlaybackStack>& stack)
{
    if (auto page = lookUp(registry().byUuid, stack.get(), uuid)) {
        return page;
    }
    // The placeholder ends up in both maps: fromPath lists it by path and initializeUuid by UUID.
    // As a UUID's text has no dot, the page's id becomes that text.
    return fromPath(QStringLiteral("_unknown.") + uuid.toString(QUuid::WithoutBraces), stack)->initializeUuid(uuid);
}

std::shared_ptr<KesaPage> KesaPage::fromPath(const QString& path, const std::shared_ptr<KesaPlaybackStack>& stack)
{
    auto page = std::make_shared<KesaPage>(Token{}, path, stack);
    registry().byPath[stack.get()][path] = page;
    return page;
}

std::shared_ptr<KesaPage> KesaPage::initializeUuid(const QUuid& uuid)
{
    // The first UUID wins: a later call, even with another UUID, changes neither the page nor the
    // registry.
    if (m_uuid) {
        return shared_from_this();
    }
    m_uuid = uuid;
    ensureEventListening(m_stack);
    registry().byUuid[m_stack.get()][uuid] = shared_from_this();
    return shared_from_this();
}

void KesaPage::ensureEventListening(const std::shared_ptr<KesaPlaybackStack>& stack)
{
    auto& subscriptions = registry().subscriptions;
    // A second subscription would handle each report twice, so a stack already listed is left
    // alone.
    if (subscriptions.contains(stack.get())) {
        return;
    }
    subscriptions.emplace(stack.get(),
                          StackSubscription{stack, stack->callbacks().onPageLoaded().listen(&handlePageLoaded)});
}

void KesaPage::handlePageLoaded(const KesaPlaybackStackLoadPageResult& report)
{
    // Registered stacks are kept alive by their entry, so the report's stack is still there.
    const auto stack = report.stack->shared_from_this();
    // Registers a page for a UUID seen for the first time.
    withUuid(report.uuid, stack);
    // A failed report still leaves its page registered but says nothing reliable about loading, so
    // the flag keeps its value.
    if (!report.success) {
        return;
    }
    // A page that a page known by path replaced under the UUID is still the same engine page,
    // and its playbacks must still end with it.
    for (const auto& [path, page] : registry().byPath[stack.get()]) {
        // A page without a UUID never matches, as an empty optional differs from any UUID. Two can
        // match: a placeholder made by an early report and the page that later took over its UUID.
        if (page->m_uuid == report.uuid) {
            page->setLoaded(report.loaded);
        }
    }
}

void KesaPage::setLoaded(bool loaded)
{
    if (m_loaded == loaded) {
        return;
    }
    // The flag is stored before the change is published, so a listener that asks the page reads
    // the new value.
    m_loaded = loaded;
    m_loadedChanges.add(loaded);
}

std::shared_ptr<KesaPagePlayback> KesaPage::createPlayback()
{
    if (!m_uuid) {
        kesaConsolePrint(QStringLiteral("Cannot create playback of page ") + m_path +
                         QStringLiteral(" with unknown UUID."));
        return nullptr;
    }
    const qint64 handle = m_stack->createPlayback(*m_uuid);
    // Zero is the handle that stands for no playback, so no object is made around it.
    if (handle == 0) {
        return nullptr;
    }
    return KesaPagePlayback::create(shared_from_this(), handle);
}

QString KesaPage::toString() const
{
    return QStringLiteral("KesaPage '") + m_id + QStringLiteral("' (path: '") + m_path + QStringLiteral("', UUID: ") +
           (m_uuid ? m_uuid->toString(QUuid::WithoutBraces) : QStringLiteral("null")) + QLatin1Char(')');
}

} // namespace sonorell
