#pragma once

namespace sonorell {

// Records which cloud services this build uses in GlobalData::firebase.
void setFirebaseFlags();

} // namespace sonorell
