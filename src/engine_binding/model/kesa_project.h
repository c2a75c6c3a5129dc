#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class KesaPage;
class KesaPlaybackStack;
struct KesaPlaybackStackLoadProjectResult;

// An engine project loaded into one playback stack. One object per (stack, id) for the life of
// the process: the registry, the stack's operations and their callers share it, and the stack's
// project reports keep its `loaded` flag and UUID up to date.
class KesaProject : public std::enable_shared_from_this<KesaProject> {
public:
    static constexpr const char* kTypeName = "KesaProject";

    // The project registered under the id for the stack, or a new registered one.
    static std::shared_ptr<KesaProject> withId(const QString& id, const std::shared_ptr<KesaPlaybackStack>& stack);
    // Makes the registry follow the stack's project reports; once per stack.
    static void ensureEventListening(const std::shared_ptr<KesaPlaybackStack>& stack);

    // Later true once the engine confirmed the removal; an engine failure fails it.
    QCoro::Task<bool> remove();
    // Nothing while the UUID is unknown; otherwise the stack's pages of this project.
    std::optional<QList<std::shared_ptr<KesaPage>>> getLoadedPages() const;
    // Takes the UUID unless one is known already (it never changes once set).
    std::shared_ptr<KesaProject> initializeUuid(const QUuid& uuid);

    const QString& id() const { return m_id; }
    const std::shared_ptr<KesaPlaybackStack>& stack() const { return m_stack; }
    const std::optional<QUuid>& uuid() const { return m_uuid; }
    bool loaded() const { return m_loaded; }

    // "KesaProject id:{<id>}, uuid:{<uuid or null>}, loaded:{<true|false>}"
    QString toString() const;

private:
    struct Token {};

public:
    KesaProject(Token, QString id, std::shared_ptr<KesaPlaybackStack> stack);

private:
    static std::shared_ptr<KesaProject> fromId(const QString& id, const std::shared_ptr<KesaPlaybackStack>& stack);
    static void handleProjectLoaded(const KesaPlaybackStackLoadProjectResult& report);

    QString m_id;
    std::shared_ptr<KesaPlaybackStack> m_stack;
    std::optional<QUuid> m_uuid;
    bool m_loaded = false;
};

} // namespace sonorell
