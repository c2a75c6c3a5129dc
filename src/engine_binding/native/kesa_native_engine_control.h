#pragma once

namespace sonorell {

// The engine's control object; the engine offers no operations on it.
class KesaNativeEngineControl {};

} // namespace sonorell
