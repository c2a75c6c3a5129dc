#pragma once

#include <QString>

namespace sonorell {

// The order of an unpacked content package's files: ".srasset" files first (any letter case),
// each group by the last "."-separated piece of the name without its extension.
// Negative when `first` comes first, positive when `second` does, 0 when equal.
int srcontainerSubFolderSorter(const QString& first, const QString& second);

} // namespace sonorell
