#pragma once

#include "common/services/playback_factory/page_playback_factory.h"

namespace sonorell {

// Playbacks of global ambiences on the "Globals" stack.
class GlobalsPlaybackFactory : public PagePlaybackFactory {
public:
    static constexpr const char* kTypeName = "GlobalsPlaybackFactory";
    static constexpr const char* kStackSymbol = "Globals";

    // On the running engine's stack; KesaEngineNotCreatedException when there is no engine.
    GlobalsPlaybackFactory();
    explicit GlobalsPlaybackFactory(std::shared_ptr<KesaPlaybackStack> stack);

protected:
    void logCreated(const std::shared_ptr<KesaPagePlayback>& playback, const QUuid& pageUuid) const override;
};

} // namespace sonorell
