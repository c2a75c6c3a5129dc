#pragma once

#include "common/blocs/install/install_event.h"
#include "common/blocs/install/install_state.h"
#include "utils/bloc/bloc.h"

namespace sonorell {

// The install queue as the content update drives and reads it; the application's install state
// holder is one.
using InstallQueue = Bloc<InstallEvents, InstallState>;

} // namespace sonorell
