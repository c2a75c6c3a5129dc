#pragma once

#include "engine_binding/kesa_event_stream.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace sonorell {

class KesaPagePlayback;
class KesaPlaybackStack;
struct KesaPlaybackStackLoadPageResult;

// One playable model of content loaded into a playback stack. Pages are registered for the life
// of the process by path and, once known, by UUID; the stack's page reports keep `loaded` up to
// date and publish each change, on which the page's playbacks invalidate themselves.
class KesaPage : public std::enable_shared_from_this<KesaPage> {
public:
    static constexpr const char* kTypeName = "KesaPage";

    // The page registered under the path for the stack, or a new registered one.
    static std::shared_ptr<KesaPage> withPath(const QString& path, const std::shared_ptr<KesaPlaybackStack>& stack);
    // The page registered under the UUID for the stack, or a new one with the path
    // "_unknown.<uuid>" that is then registered under the UUID.
    static std::shared_ptr<KesaPage> withUuid(const QUuid& uuid, const std::shared_ptr<KesaPlaybackStack>& stack);
    // Makes the registry follow the stack's page reports; once per stack.
    static void ensureEventListening(const std::shared_ptr<KesaPlaybackStack>& stack);

    // Takes the UUID unless one is known already, and registers the page under it, replacing the
    // page registered there before.
    std::shared_ptr<KesaPage> initializeUuid(const QUuid& uuid);
    // The engine's word on whether the page is loaded; each change is published.
    void setLoaded(bool loaded);
    // A new playback of this page; nothing without a UUID or when the engine gave no handle.
    std::shared_ptr<KesaPagePlayback> createPlayback();

    const QString& path() const { return m_path; }
    // The part of the path after its last "." (the whole path without one).
    const QString& id() const { return m_id; }
    const std::shared_ptr<KesaPlaybackStack>& stack() const { return m_stack; }
    const std::optional<QUuid>& uuid() const { return m_uuid; }
    bool loaded() const { return m_loaded; }
    // Each change of `loaded`.
    KesaEventStream<bool> loadedChanges() const { return m_loadedChanges.stream(); }

    // "KesaPage '<id>' (path: '<path>', UUID: <uuid or null>)"
    QString toString() const;

private:
    struct Token {};

public:
    KesaPage(Token, QString path, std::shared_ptr<KesaPlaybackStack> stack);

private:
    static std::shared_ptr<KesaPage> fromPath(const QString& path, const std::shared_ptr<KesaPlaybackStack>& stack);
    static void handlePageLoaded(const KesaPlaybackStackLoadPageResult& report);

    QString m_path;
    QString m_id;
    std::shared_ptr<KesaPlaybackStack> m_stack;
    std::optional<QUuid> m_uuid;
    bool m_loaded = false;
    KesaEventStreamController<bool> m_loadedChanges;
};

} // namespace sonorell
