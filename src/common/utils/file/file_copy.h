#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Copies everything inside `source` into `destination` (created with its parents): files replace
// files of the same name, folders are merged recursively, links are re-created as links to the
// same target, other entries are skipped. A link already in the destination where an entry goes
// is replaced, never written through, so nothing outside the destination changes. The folders in
// `excluded` (relative to `source`) are left out with everything in them, and so are folders that
// hold nothing but the way to them. Runs on a worker
// thread. Fails with "Source directory does not exist: <path>" when there is no source folder; on
// any other failure what was copied so far stays.
QCoro::Task<void> copyFolders(QString destination, QString source, QStringList excluded = {});

// The same, on the calling thread.
void copyFoldersNow(const QString& destination, const QString& source, const QStringList& excluded = {});

// Checks that everything inside `source` but outside `excluded` is also inside `destination`: each
// file as a file of the same size, each folder as a folder, each link as a link to the same
// target. Throws an SRException naming the first difference.
void verifyFolderCopy(const QString& destination, const QString& source, const QStringList& excluded = {});

} // namespace sonorell
