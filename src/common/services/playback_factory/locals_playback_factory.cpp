/*
 * Ties the inherited page playback creation to the "locals" stack and logs each new playback with
 * its page.
 */
#include "common/services/playback_factory/locals_playback_factory.h"

#include "utils/logger/logger.h"

namespace sonorell {

LocalsPlaybackFactory::LocalsPlaybackFactory() : LocalsPlaybackFactory(engineStack(QString::fromLatin1(kStackSymbol))) {}

// Works without touching the engine. A null stack is accepted here and makes createPlayback()
// throw later.
LocalsPlaybackFactory::LocalsPlaybackFactory(std::shared_ptr<KesaPlaybackStack> stack)
    : PagePlaybackFactory(QString::fromLatin1(kStackSymbol), std::move(stack))
{
}

void LocalsPlaybackFactory::logCreated(const std::shared_ptr<KesaPagePlayback>& playback, const QUuid& pageUuid) const
{
    Logger().at(this).level(Level::debug).log(QStringLiteral("createPlayback ") + handleText(playback) +
                                              QStringLiteral(" for uuid:") + pageUuid.toString(QUuid::WithoutBraces));
}

} // namespace sonorell
