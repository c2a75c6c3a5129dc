/*
 * Ties the inherited page playback creation to the "Globals" stack and logs each new playback with
 * its page.
 */
#include "common/services/playback_factory/globals_playback_factory.h"

#include "utils/logger/logger.h"

namespace sonorell {

// The stack is looked up before the base class is constructed, which is possible because
// engineStack() is static.
GlobalsPlaybackFactory::GlobalsPlaybackFactory() : GlobalsPlaybackFactory(engineStack(QString::fromLatin1(kStackSymbol))) {}

GlobalsPlaybackFactory::GlobalsPlaybackFactory(std::shared_ptr<KesaPlaybackStack> stack)
    : PagePlaybackFactory(QString::fromLatin1(kStackSymbol), std::move(stack))
{
}

void GlobalsPlaybackFactory::logCreated(const std::shared_ptr<KesaPagePlayback>& playback, const QUuid& pageUuid) const
{
    Logger().at(this).level(Level::debug).log(QStringLiteral("createPlayback ") + handleText(playback) +
                                              QStringLiteral(" for uuid:") + pageUuid.toString(QUuid::WithoutBraces));
}

} // namespace sonorell
