#pragma once

#include <QString>

namespace sonorell::SafePath {

// Names and paths from packages, archives and other outside sources become file-system paths
// only through these checks. Every refusal raises UnsafePathException.

// A non-empty id of ASCII letters, digits and "-".
bool isAssetId(const QString& id);
// One path component: not empty, not "." or "..", without "/", "\", ":" or NUL.
bool isPlainFileName(const QString& name);

void requireAssetId(const QString& id);
void requirePlainFileName(const QString& name);

// `root` joined with `relativePath` (plain names separated by "/"), in clean form. Refuses
// absolute paths, "..", "." and "\" as well as any path whose resolved form (symbolic links
// followed as far as the path exists) is not strictly inside the resolved root.
QString resolveInside(const QString& root, const QString& relativePath);

// True when `path`, resolved the same way, lies strictly inside `root`.
bool isStrictlyInside(const QString& root, const QString& path);

// The absolute, clean form of `path` with symbolic links resolved as far as the path exists;
// empty when a link cannot be resolved.
QString resolved(const QString& path);
// True when both resolve to the same path (letter case ignored where the file system ignores it).
bool isSamePath(const QString& a, const QString& b);

} // namespace sonorell::SafePath
