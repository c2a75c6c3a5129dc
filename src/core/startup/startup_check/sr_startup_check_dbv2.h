#pragma once

namespace sonorell {

// The splash page creates one and never runs it; it checks nothing.
class SRStartupCheckDBV2 { };

} // namespace sonorell
