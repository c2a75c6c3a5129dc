#pragma once

#include <QString>
#include <QUuid>

#include <memory>

namespace sonorell {

class KesaPagePlayback;
class KesaPlaybackStack;

// Makes page playbacks on one playback stack, so that the code selecting locations, globals and
// music never handles stacks. The factory neither owns the stack nor keeps the playbacks: each
// caller owns and destroys its own.
class PagePlaybackFactory {
public:
    virtual ~PagePlaybackFactory() = default;

    // A new playback of the page known for the UUID on the stack (a placeholder page when none
    // was loaded yet); nothing when the engine gave no playback. Raises when the stack was not
    // found, and KesaApiErrorException when the engine refuses.
    virtual std::shared_ptr<KesaPagePlayback> createPlayback(const QUuid& pageUuid);

    // Null when the stack was not registered when the factory was made.
    const std::shared_ptr<KesaPlaybackStack>& stack() const { return m_stack; }

protected:
    PagePlaybackFactory(QString symbol, std::shared_ptr<KesaPlaybackStack> stack);

    // The running engine's stack of that symbol, looked up once; KesaEngineNotCreatedException
    // when there is no engine, null when the symbol is not registered.
    static std::shared_ptr<KesaPlaybackStack> engineStack(const QString& symbol);

    virtual void logCreated(const std::shared_ptr<KesaPagePlayback>& playback, const QUuid& pageUuid) const = 0;

    // The handle's text, empty for no playback.
    static QString handleText(const std::shared_ptr<KesaPagePlayback>& playback);

private:
    QString m_symbol;
    std::shared_ptr<KesaPlaybackStack> m_stack;
};

} // namespace sonorell
