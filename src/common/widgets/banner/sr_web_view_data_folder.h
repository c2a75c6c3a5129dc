#pragma once

#include <QString>

namespace sonorell {

// The banner view's own data folder: "LOCALAPPDATA", else "APPDATA", else the system's fallback,
// joined with "Ferrowind Labs", "Sonorell" and "WebView2". On Windows the fallback is the
// temporary folder; elsewhere that folder is shared by every user, who could make ours first, so
// the user's own cache folder stands in.
QString webViewDataFolder();

} // namespace sonorell
