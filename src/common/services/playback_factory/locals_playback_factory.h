#pragma once

#include "common/services/playback_factory/page_playback_factory.h"

namespace sonorell {

// Playbacks of locations on the "locals" stack.
class LocalsPlaybackFactory : public PagePlaybackFactory {
public:
    static constexpr const char* kTypeName = "LocalsPlaybackFactory";
    static constexpr const char* kStackSymbol = "locals";

    // On the running engine's stack; KesaEngineNotCreatedException when there is no engine.
    LocalsPlaybackFactory();
    explicit LocalsPlaybackFactory(std::shared_ptr<KesaPlaybackStack> stack);

protected:
    void logCreated(const std::shared_ptr<KesaPagePlayback>& playback, const QUuid& pageUuid) const override;
};

} // namespace sonorell
