#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The program's own picture for the media controls, which want a file: written to
// "albumArt.tmp" in the documents folder (replacing it, atomically) and given as that file's URI.
// A failure raises FileSystemException.
QCoro::Task<QUrl> prepareDefaultAlbumArt();

} // namespace sonorell
