#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

namespace sonorell {

class DownloadCandidate;

// What makes a package in the download folder trustworthy: a hash that is a plain file name, the
// catalogue's size and, for a hash of 64 hexadecimal digits, that SHA-256 of the package bytes.
namespace PackageCheck {

// A plain file name of at most 128 characters; anything else must touch no file.
bool isSafeHash(const QString& hash);
// Raises SRException unless isSafeHash.
void requireSafeHash(const QString& hash);

// True when the hash is a SHA-256 digest in hexadecimal, which the package bytes must match.
bool isDigest(const QString& hash);

// Raises SRException when the package differs from the catalogue: its size, or its digest (given
// in hexadecimal) where the hash is one. A digest mismatch logs the expected and the computed
// digest.
void verify(const DownloadCandidate& candidate, qint64 size, const QByteArray& sha256Hex);

// The SHA-256 of a file in hexadecimal, computed off the event loop.
QCoro::Task<QByteArray> sha256OfFile(QString path);

} // namespace PackageCheck

} // namespace sonorell
