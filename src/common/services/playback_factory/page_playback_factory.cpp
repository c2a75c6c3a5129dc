/*
 * Creates playbacks for pages on a stack fixed at construction. createPlayback() finds the page by
 * UUID, asks it for a playback and passes the result to the subclass's logCreated() before
 * returning it. The symbol only serves to name a missing stack in the error.
 */
#include "common/services/playback_factory/page_playback_factory.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/model/kesa_page.h"
#include "engine_binding/playback/kesa_page_playback.h"

namespace sonorell {

PagePlaybackFactory::PagePlaybackFactory(QString symbol, std::shared_ptr<KesaPlaybackStack> stack)
    : m_symbol(std::move(symbol)), m_stack(std::move(stack))
{
}

std::shared_ptr<KesaPlaybackStack> PagePlaybackFactory::engineStack(const QString& symbol)
{
    return KesaEngine::instance()->playbackStackFactory().get(symbol);
}

std::shared_ptr<KesaPagePlayback> PagePlaybackFactory::createPlayback(const QUuid& pageUuid)
{
    // A stack that was missing at construction is not looked up again, so every call on this
    // factory throws.
    if (!m_stack) {
        throw PlainException(QStringLiteral("No playback stack ") + KesaPlaybackStackFactory::symbolText(m_symbol) +
                             QStringLiteral(" to create a playback on."));
    }
    std::shared_ptr<KesaPagePlayback> playback = KesaPage::withUuid(pageUuid, m_stack)->createPlayback();
    logCreated(playback, pageUuid);
    return playback;
}

QString PagePlaybackFactory::handleText(const std::shared_ptr<KesaPagePlayback>& playback)
{
    // logCreated() also runs when no playback was made, hence the null test.
    return playback ? QString::number(playback->handle()) : QString();
}

} // namespace sonorell
