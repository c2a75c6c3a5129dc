#pragma once

#include <QString>

namespace sonorell {

// One line on standard output. The binding writes its console lines here, in every build mode,
// because they are how it reports before the program's logger takes over.
void kesaConsolePrint(const QString& line);

} // namespace sonorell
