/*
 * Ties the inherited page playback creation to the "Music" stack and logs each new playback.
 */
#include "common/services/playback_factory/music_playback_factory.h"

#include "utils/logger/logger.h"

namespace sonorell {

MusicPlaybackFactory::MusicPlaybackFactory() : MusicPlaybackFactory(engineStack(QString::fromLatin1(kStackSymbol))) {}

MusicPlaybackFactory::MusicPlaybackFactory(std::shared_ptr<KesaPlaybackStack> stack)
    : PagePlaybackFactory(QString::fromLatin1(kStackSymbol), std::move(stack))
{
}

// Leaves the page's UUID out of the line, so only the handle identifies the playback in the log.
void MusicPlaybackFactory::logCreated(const std::shared_ptr<KesaPagePlayback>& playback, const QUuid& /*pageUuid*/) const
{
    Logger().at(this).level(Level::debug).log(QStringLiteral("[createPlayback] ") + handleText(playback));
}

} // namespace sonorell
