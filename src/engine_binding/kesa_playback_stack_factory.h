#pragma once

#include "engine_binding/native/kesa_native_playback_stack_factory.h"

#include <QList>
#include <QString>

#include <memory>

namespace sonorell {

class KesaPlaybackStack;

// Creates, finds and destroys the engine's playback stacks by symbol (`locals`, `Globals`,
// `Music`, `Sounds`). The factory owns each stack from `create` to its destruction; the stack's
// projects, pages and playbacks keep it as an object afterwards, but it is no longer usable.
class KesaPlaybackStackFactory {
public:
    explicit KesaPlaybackStackFactory(KesaNativePlaybackStackFactory nativeFactory);

    // Raises "Stack identified by symbol '...' already exists." for a symbol in use, before the
    // engine is asked; a failed engine call raises KesaApiErrorException.
    std::shared_ptr<KesaPlaybackStack> create(const QString& symbol, bool stackFlag);
    // Nothing for an unknown symbol.
    std::shared_ptr<KesaPlaybackStack> get(const QString& symbol) const;
    // Does nothing for an unknown symbol.
    void destroy(const QString& symbol);
    // Ends the stack's reports, invalidates its playbacks and destroys it in the engine; a failed
    // engine call raises and leaves the stack listed.
    void destroyInstance(const std::shared_ptr<KesaPlaybackStack>& stack);

    const KesaNativePlaybackStackFactory& nativeFactory() const { return m_nativeFactory; }

    // A symbol's text form as messages show it: Symbol("Music").
    static QString symbolText(const QString& symbol);

private:
    struct Entry {
        QString symbol;
        std::shared_ptr<KesaPlaybackStack> stack;
        quint64 handle = 0;
    };

    qsizetype indexOf(const QString& symbol) const;

    KesaNativePlaybackStackFactory m_nativeFactory;
    // In creation order.
    QList<Entry> m_stacks;
};

} // namespace sonorell
