#pragma once

class QFileDevice;

namespace sonorell {

// Returns once the bytes written to the open file are on the disk, so that a later rename or
// removal that relies on them cannot reach the disk first and outlive them after a power cut.
// False when the system refuses.
bool syncFileToDisk(QFileDevice& file);

} // namespace sonorell
