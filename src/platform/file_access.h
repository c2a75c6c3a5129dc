#pragma once

class QString;

namespace sonorell {

// Why this process may not write the file at path with its effective rights (an administrator's
// process that does without the rights that override permissions is refused as anyone else), as
// the system's error number (EACCES, EPERM, EROFS, ...); 0 when it may, or when there is no file.
// Asked of the system without opening the file.
int writeAccessError(const QString& path);

} // namespace sonorell
