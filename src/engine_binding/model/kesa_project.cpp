/*
 * Keeps one shared project object per stack and id in a process-wide registry and updates it from
 * the stack's project reports. Creating a project also subscribes to its stack, and the report
 * handler goes through the same lookup, so callers and reports meet at the same object. The UUID
 * comes from a successful load or from a caller, and listing pages depends on it.
 */
#include "engine_binding/model/kesa_project.h"

#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/kesa_playback_stack_callbacks.h"

#include <map>

namespace sonorell {

namespace {

struct StackSubscription {
    // Keeps the stack, and so its address as the key, for as long as the entry lives.
    std::shared_ptr<KesaPlaybackStack> stack;
    KesaStreamSubscription subscription;
};

// Process-wide and never freed: entries outlive every stack, even at exit.
struct ProjectRegistry {
    std::map<const KesaPlaybackStack*, std::map<QString, std::shared_ptr<KesaProject>>> projects;
    std::map<const KesaPlaybackStack*, StackSubscription> subscriptions;
};

ProjectRegistry& registry()
{
    // Held through a pointer so that no destructor releases the projects and stacks at exit.
    static auto* instance = new ProjectRegistry;
    return *instance;
}

} // namespace

KesaProject::KesaProject(Token, QString id, std::shared_ptr<KesaPlaybackStack> stack)
    : m_id(std::move(id)), m_stack(std::move(stack))
{
}

std::shared_ptr<KesaProject> KesaProject::withId(const QString& id, const std::shared_ptr<KesaPlaybackStack>& stack)
{
    // The lookup goes through a const reference and find, so asking for an unknown id adds nothing
    // until fromId registers it.
    const auto& projects = registry().projects;
    if (const auto forStack = projects.find(stack.get()); forStack != projects.end()) {
        if (const auto found = forStack->second.find(id); found != forStack->second.end()) {
            return found->second;
        }
    }
    return fromId(id, stack);
}

std::shared_ptr<KesaProject> KesaProject::fromId(const QString& id, const std::shared_ptr<KesaPlaybackStack>& stack)
{
    auto project = std::make_shared<KesaProject>(Token{}, id, stack);
    // The project is listed before the stack is subscribed to, so the report handler finds this
    // object instead of making a second one for the id.
    registry().projects[stack.get()][id] = project;
    ensureEventListening(stack);
    return project;
}

void KesaProject::ensureEventListening(const std::shared_ptr<KesaPlaybackStack>& stack)
{
    auto& subscriptions = registry().subscriptions;
    if (subscriptions.contains(stack.get())) {
        return;
    }
    subscriptions.emplace(stack.get(),
                          StackSubscription{stack, stack->callbacks().onProjectLoaded().listen(&handleProjectLoaded)});
}

void KesaProject::handleProjectLoaded(const KesaPlaybackStackLoadProjectResult& report)
{
    // Registered stacks are kept alive by their entry, so the report's stack is still there.
    const auto project = withId(report.id, report.stack->shared_from_this());
    // After a failed load or removal the project keeps the loaded flag and UUID it had.
    if (!report.success) {
        return;
    }
    project->m_loaded = report.loaded;
    // A removal report only clears the flag; the UUID from the earlier load stays, so uuid() being
    // set does not mean the project is loaded.
    if (report.loaded) {
        project->initializeUuid(report.uuid);
    }
}

std::shared_ptr<KesaProject> KesaProject::initializeUuid(const QUuid& uuid)
{
    // A UUID already known is kept, even when a later load reports another one.
    if (!m_uuid) {
        m_uuid = uuid;
    }
    ensureEventListening(m_stack);
    return shared_from_this();
}

QCoro::Task<bool> KesaProject::remove()
{
    // The stack and the id are taken now: the task may outlive this call's caller.
    const std::shared_ptr<KesaPlaybackStack> stack = m_stack;
    // The loaded flag is not touched here, since it follows the stack's report and not this
    // result.
    const bool removed = co_await stack->removeProjectById(m_id);
    co_return removed;
}

std::optional<QList<std::shared_ptr<KesaPage>>> KesaProject::getLoadedPages() const
{
    if (!m_uuid) {
        return std::nullopt;
    }
    return m_stack->getLoadedPagesByProject(*m_uuid);
}

QString KesaProject::toString() const
{
    return QStringLiteral("KesaProject id:{") + m_id + QStringLiteral("}, uuid:{") +
           (m_uuid ? m_uuid->toString(QUuid::WithoutBraces) : QStringLiteral("null")) + QStringLiteral("}, loaded:{") +
           (m_loaded ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('}');
}

} // namespace sonorell
