#pragma once

#include "common/services/playback_factory/page_playback_factory.h"

namespace sonorell {

// Playbacks of music on the "Music" stack.
class MusicPlaybackFactory : public PagePlaybackFactory {
public:
    static constexpr const char* kTypeName = "MusicPlaybackFactory";
    static constexpr const char* kStackSymbol = "Music";

    // On the running engine's stack; KesaEngineNotCreatedException when there is no engine.
    MusicPlaybackFactory();
    explicit MusicPlaybackFactory(std::shared_ptr<KesaPlaybackStack> stack);

protected:
    void logCreated(const std::shared_ptr<KesaPagePlayback>& playback, const QUuid& pageUuid) const override;
};

} // namespace sonorell
