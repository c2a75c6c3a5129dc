/*
 * Resolves a playback stack by name on the running engine and loads single pages into it, turning
 * an unregistered name into an exception.
 */
#include "common/repositories/asset_metadata/load_pages.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "engine_binding/kesa_engine.h"
#include "engine_binding/kesa_playback_stack.h"
#include "engine_binding/model/kesa_page.h"

namespace sonorell {

LoadPages::LoadPages(QString stackName)
    : m_stackName(std::move(stackName))
{
}

std::shared_ptr<KesaPlaybackStack> LoadPages::requireStack(const QString& stackName)
{
    std::shared_ptr<KesaPlaybackStack> stack = KesaEngine::instance()->playbackStackFactory().get(stackName);
    if (!stack) {
        // The name is joined without a space, so "Music" gives "MusicplaybackStack == null".
        throw PlainException(stackName + QStringLiteral("playbackStack == null"));
    }
    return stack;
}

QCoro::Task<QList<std::shared_ptr<KesaPage>>> LoadPages::load(QList<KesaPageLocation> locations)
{
    // Held for the whole coroutine, so the stack stays alive across the await below.
    const std::shared_ptr<KesaPlaybackStack> stack = requireStack(m_stackName);
    QList<std::shared_ptr<KesaPage>> pages = co_await stack->loadPages(std::move(locations));
    co_return pages;
}

} // namespace sonorell
