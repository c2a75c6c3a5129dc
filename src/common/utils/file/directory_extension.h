#pragma once

#include <QString>
#include <QStringList>

namespace sonorell::DirectoryExtension {

// The plain files directly inside `directory` (no folders, no links, no recursion), as paths,
// in the order the file system lists them. Fails with a FileSystemException when the folder
// cannot be listed.
QStringList getSubFiles(const QString& directory);
// The plain files at any depth below `directory`, as paths in sorted order; links, to files or
// folders, are neither listed nor followed. Fails as getSubFiles does.
QStringList getSubFilesRecursively(const QString& directory);

} // namespace sonorell::DirectoryExtension
