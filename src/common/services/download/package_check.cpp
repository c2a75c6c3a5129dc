/*
 * Checks a package by its hash, its byte count and its content. The first two tests need no disk
 * access; verify compares figures the caller hands in, and sha256OfFile can supply the digest from
 * a worker thread. Failed checks raise SRException, while an unreadable file shows up as an empty
 * digest.
 */
#include "common/services/download/package_check.h"

#include "common/exception_handling/base_exception.h"
#include "common/services/download/download_candidate.h"
#include "common/utils/safe_path.h"
#include "common/utils/task_utils.h"
#include "utils/logger/logger.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace sonorell::PackageCheck {

namespace {

constexpr qsizetype kMaxHashLength = 128;
constexpr qint64 kReadBytes = 1024 * 1024;

} // namespace

bool isSafeHash(const QString& hash)
{
    return hash.size() <= kMaxHashLength && SafePath::isPlainFileName(hash);
}

void requireSafeHash(const QString& hash)
{
    if (!isSafeHash(hash)) {
        // Cut to the limit so that an overlong hash cannot flood the message.
        throw SRException(QStringLiteral("Package hash is no plain file name: ") + hash.left(kMaxHashLength));
    }
}

bool isDigest(const QString& hash)
{
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return sha256.match(hash).hasMatch();
}

void verify(const DownloadCandidate& candidate, qint64 size, const QByteArray& sha256Hex)
{
    if (size != candidate.size()) {
        throw SRException(
            QStringLiteral("Package has %1 bytes instead of %2").arg(size).arg(candidate.size()));
    }
    const QString& hash = candidate.downloadLink().hash();
    // Both letter cases count as a digest, while toHex gives lower case, so the comparison ignores
    // case. An empty digest from a failed read differs from the 64 digits and raises too. For any
    // other hash the size alone decides.
    if (isDigest(hash) && QString::fromLatin1(sha256Hex).compare(hash, Qt::CaseInsensitive) != 0) {
        Logger().warning(LogModule::download,
            QStringLiteral("Package SHA-256 mismatch. Expected: ") + hash.toLower()
                + QStringLiteral(", computed: ") + QString::fromLatin1(sha256Hex));
        throw SRException(QStringLiteral("Package SHA-256 differs from its hash: ") + hash);
    }
}

QCoro::Task<QByteArray> sha256OfFile(QString path)
{
    // The lambda owns a copy of the path because it runs on another thread.
    auto hashing = QtConcurrent::run(&backgroundThreads(), [path]() -> QByteArray {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QCryptographicHash digest(QCryptographicHash::Sha256);
        while (!file.atEnd()) {
            const QByteArray piece = file.read(kReadBytes);
            // Nothing read before the end means a read error; returning empty avoids passing off
            // the digest of a partial file as the whole one's.
            if (piece.isEmpty()) {
                return {};
            }
            digest.addData(piece);
        }
        return digest.result().toHex();
    });
    QByteArray result = co_await std::move(hashing);
    co_return result;
}

} // namespace sonorell::PackageCheck
