#pragma once

#include <QString>
#include <QStringList>

namespace sonorell::DirectoryExtension {

// The plain files directly inside `directory` (no folders, no links, no recursion), as paths,
// in the order the file system lists them. Fails with a FileSystemException when the folder
// cannot be listed.
QStringList getSubFiles(const QString& directory);

} // namespace sonorell::DirectoryExtension
