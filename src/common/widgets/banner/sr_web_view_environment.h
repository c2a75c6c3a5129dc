#pragma once

class QWebEngineProfile;

namespace sonorell {

// The one web profile of the banner views, with its storage in the banner data folder. Made on
// first need and kept for the life of the process; a failure is logged and the next call tries
// again.
class SRWebViewEnvironment {
public:
    static constexpr const char* kTypeName = "SRWebViewEnvironment";

    // The profile, or null when it could not be made.
    static QWebEngineProfile* ensure();
    static QWebEngineProfile* current();
};

} // namespace sonorell
