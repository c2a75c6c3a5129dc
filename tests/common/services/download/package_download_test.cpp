/*
 * Downloads packages from a loopback host into a temporary folder and checks what ends up on disk,
 * what progress is reported and how often the host is asked. Each test registers a package in the
 * catalogue, scripts the host's response for its path, then downloads the resulting candidate. The
 * hash names the file in the folder, and a SHA-256 digest is also checked against the bytes.
 * Failures, stalls and aborts are held to one rule: an existing file stays as it was and no
 * unfinished one remains.
 */
#include "../asset_metadata/catalogue_fixture.h"

#include "common/data_providers/file_manager/file_managers.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/download/download_service.h"
#include "common/utils/task_utils.h"
#include "support/held_pool.h"
#include "support/loopback_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// A file that can't be opened reads as empty, so a comparison with expected content fails instead
// of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the helper returns, so the bytes are on disk before the service looks at
// them. The fatal assertion leaves only this helper; the calling test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Another fill character gives a package of the same size with a different digest, which is how
// the damaged copy is made.
QByteArray package(qsizetype size, char fill = 'p')
{
    return QByteArray(size, fill);
}

// Lower-case hex, the form used both as the package hash and as the file name.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Packages on a loopback content host, their catalogue on the loopback back end and a download
// folder in a temp folder.
class PackageDownloadTest : public CatalogueTest {
public:
    // GoogleTest's fatal assertions can't be used in a constructor, so a host that doesn't start
    // is recorded as a failure and the test still runs.
    PackageDownloadTest() { EXPECT_TRUE(host.start()); }

    // A candidate for a package of `size` bytes named `hash`, served at /<path> (or the given link).
    std::shared_ptr<DownloadCandidate> candidate(
        qint64 id, const QString& hash, qint64 size, std::optional<QString> link = std::nullopt)
    {
        CatalogueAlias alias { id, { QStringLiteral("aliasProductionCode=C%1").arg(id) } };
        alias.hash = hash;
        alias.size = size;
        // The catalogue is a member and grows with each call, so earlier candidates stay listed.
        // It has to be served and loaded again before query() below can know the new variant.
        catalogue.add(alias);
        serve(catalogue);
        waitForTask(metadata->updateData());
        const AliasModel model({ .orrinAliasId = id,
            .name = alias.aliasName(),
            .tags = alias.tags,
            .orrinAssetVariantId = alias.variant() });
        // The link carries the hash but no size; the expected size is known from the catalogue
        // alone.
        const AssetVariantDownloadLink downloadLink(alias.variant(),
            QStringLiteral("AV%1").arg(alias.variant()),
            link.value_or(host.url(QStringLiteral("/p%1").arg(id)).toString()), hash);
        return std::make_shared<DownloadCandidate>(
            model, downloadLink, DownloadReason::install, metadata->query());
    }

    QString inFolder(const QString& name) const { return QDir(downloads.path()).filePath(name); }
    QStringList folder() const
    {
        // Lists all plain files, not just the expected one, so a leftover beside it breaks the
        // comparisons.
        return QDir(downloads.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // Waits for the transfer to end, so the list behind the pointer outlives the callback. Without
    // a list the progress is dropped.
    DownloadResult download(const std::shared_ptr<DownloadCandidate>& c, QList<double>* fractions = nullptr)
    {
        return waitForTask(service->downloadAssetVariant(c, [fractions](double x) {
            if (fractions != nullptr) {
                *fractions << x;
            }
        }));
    }

    LoopbackServer host;
    Catalogue catalogue;
    // Inside a private parent, so a name escaping the folder would land where nothing else writes.
    struct NestedFolder {
        QTemporaryDir parent;
        // The nested folder has to be created here, since QTemporaryDir makes only the parent. The
        // parent is declared first and so exists by now.
        NestedFolder() { QDir().mkpath(path()); }
        QString path() const { return parent.path() + QStringLiteral("/downloads"); }
    } downloads;
    // Declared after the folder whose path it takes. The repository and progress log are null,
    // because no test here plans changes, and the probe always reports ample space.
    std::shared_ptr<DownloadService> service = std::make_shared<DownloadService>(api, metadata, nullptr,
        std::make_shared<DownloadFileManager>(downloads.path()), platformClient, nullptr, nullptr,
        [](const QString&) { return std::optional<double>(1e6); });
};

} // namespace

TEST_F(PackageDownloadTest, APackageIsStreamedCheckedAndNamedByItsHash)
{
    LogCapture log;
    log.init();
    const QByteArray bytes = package(300'000);
    // The hash is the true digest of the body and the size its true length, so both checks can
    // pass.
    const auto c = candidate(1, sha256(bytes), bytes.size());
    ScriptedResponse response;
    response.body = bytes;
    host.setResponse("GET", QStringLiteral("/p1"), response);

    QList<double> fractions;
    const DownloadResult result = download(c, &fractions);
    // Fatal, because the path is dereferenced from here on.
    ASSERT_TRUE(result.filePath.has_value());
    EXPECT_EQ(*result.filePath, inFolder(sha256(bytes)));
    EXPECT_EQ(readAll(*result.filePath), bytes);
    EXPECT_EQ(folder(), QStringList { sha256(bytes) });
    ASSERT_FALSE(fractions.isEmpty());
    // Progress never falls and ends at exactly 1.0.
    EXPECT_EQ(fractions.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(fractions.cbegin(), fractions.cend()));
    // The plain client: no token, no device header.
    ASSERT_EQ(host.requestsTo(QStringLiteral("/p1")).size(), 1);
    EXPECT_FALSE(host.requestsTo(QStringLiteral("/p1")).at(0).headers.contains("authorization"));
    EXPECT_EQ(log.messagesContaining(QStringLiteral("downloaded: ")).size(), 1);
    EXPECT_TRUE(waitForTask(service->isFileDownloaded(sha256(bytes))));

    // Reused: the right size asks nothing and reports nothing.
    fractions.clear();
    EXPECT_EQ(download(c, &fractions).filePath, result.filePath);
    // Still one request: the file on disk was enough.
    EXPECT_EQ(host.requestsTo(QStringLiteral("/p1")).size(), 1);
    EXPECT_TRUE(fractions.isEmpty());

    // Downloaded in this run but gone from the folder: its path, without a request.
    QFile::remove(*result.filePath);
    EXPECT_EQ(download(c).filePath, result.filePath);
    EXPECT_EQ(host.requestsTo(QStringLiteral("/p1")).size(), 1);

    // A file of another size is fetched again and replaced.
    write(inFolder(sha256(bytes)), "short");
    EXPECT_EQ(download(c).filePath, result.filePath);
    // The stored file has 5 bytes instead of 300'000. The size decides here, even though this run
    // has already downloaded the same hash.
    EXPECT_EQ(host.requestsTo(QStringLiteral("/p1")).size(), 2);
    EXPECT_EQ(readAll(*result.filePath), bytes);
    EXPECT_EQ(
        log.messagesContaining(QStringLiteral("Local asset zip-package has different size than ORRIN one."))
            .size(),
        1);

    // Clears the files and also the remembered hashes. If those stayed, a later download could
    // return the path of a file that is gone, as in the step above.
    waitForTask(service->clearAllDownloads());
    EXPECT_TRUE(folder().isEmpty());
    EXPECT_TRUE(service->downloadedHashes().isEmpty());
}

TEST_F(PackageDownloadTest, WithoutDeclaredLengthTheCatalogueSizeIsTheTotal)
{
    const QByteArray bytes = package(100'000);
    // This hash is no SHA-256 digest, and the download succeeds all the same: such a hash names
    // the file but isn't compared with the bytes.
    const auto c = candidate(1, QStringLiteral("plain-hash"), bytes.size());
    ScriptedResponse response;
    response.body = bytes;
    // A chunked response has no Content-Length, which leaves the 100'000 bytes from the catalogue
    // as the total for the progress.
    response.chunked = true;
    host.setResponse("GET", QStringLiteral("/p1"), response);
    QList<double> fractions;
    ASSERT_TRUE(download(c, &fractions).filePath.has_value());
    ASSERT_FALSE(fractions.isEmpty());
    EXPECT_LE(*std::max_element(fractions.cbegin(), fractions.cend()), 1.0);
    EXPECT_EQ(fractions.last(), 1.0);
}

TEST_F(PackageDownloadTest, AFailedTransferLeavesTheOlderPackageAndNoUnfinishedFile)
{
    const QByteArray bytes = package(200'000);
    const QString digest = sha256(bytes);
    // By default the catalogue size equals the length of the body, so a row fails for its own
    // reason and not for its size.
    struct Case {
        const char* name;
        std::function<void(ScriptedResponse&)> change;
        QString hash;
        std::optional<QString> link {};
        qint64 size = 200'000;
    };
    // Each row breaks one thing. The two oversized rows send 200'000 bytes against a catalogue
    // size of 1000 and use a hash that is no digest, so the size alone must stop them. The
    // mismatch row changes one byte and keeps the length, so only the digest can tell.
    const QList<Case> cases = {
        { "404", [](ScriptedResponse& r) { r.status = 404; }, digest },
        { "500", [](ScriptedResponse& r) { r.status = 500; }, digest },
        { "a drop halfway", [](ScriptedResponse& r) { r.dropAfterBytes = 100'000; }, digest },
        { "a drop halfway, chunked",
            [](ScriptedResponse& r) {
                r.chunked = true;
                r.dropAfterBytes = 100'000;
            },
            digest },
        { "more bytes than declared in the catalogue", [](ScriptedResponse&) {}, QStringLiteral("sized"), {},
            1000 },
        { "more bytes than the catalogue, chunked", [](ScriptedResponse& r) { r.chunked = true; },
            QStringLiteral("sized"), {}, 1000 },
        { "a SHA-256 mismatch", [](ScriptedResponse& r) { r.body[5] = 'x'; }, digest },
        { "an unsafe hash", [](ScriptedResponse&) {}, QStringLiteral("../x") },
        { "an http link", [](ScriptedResponse&) {}, digest, QStringLiteral("http://content.example.test/p") },
    };
    // Each case gets its own id, and with it its own alias and its own path on the host.
    qint64 id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        log.init();
        const auto candidateOfCase = candidate(id, c.hash, c.size, c.link);
        ScriptedResponse response;
        response.body = bytes;
        c.change(response);
        host.setResponse("GET", QStringLiteral("/p%1").arg(id), response);
        // This hash would name a file outside the folder, so no older package is placed for it.
        const bool safe = c.hash != QStringLiteral("../x");
        if (safe) {
            // Five bytes don't match the catalogue size, so the file isn't reused and the download
            // has to go on to the transfer.
            write(inFolder(c.hash), "older");
        }
        EXPECT_FALSE(download(candidateOfCase).filePath.has_value());
        EXPECT_EQ(log.messagesContaining(QStringLiteral("Download failed: ")).size(), 1);
        if (safe) {
            // The older package must survive, so new bytes may take its name only once the
            // transfer has passed its checks.
            EXPECT_EQ(readAll(inFolder(c.hash)), QByteArray("older"));
            EXPECT_EQ(folder(), QStringList { c.hash });
            // Several rows share the digest as file name; removing the file gives the next row an
            // empty folder.
            QFile::remove(inFolder(c.hash));
        } else {
            EXPECT_TRUE(folder().isEmpty());
            // The path resolves to the private parent folder, where an escaped file would show up.
            EXPECT_FALSE(QFile::exists(QDir(downloads.path()).filePath(QStringLiteral("../x"))));
        }
        ++id;
    }
}

// The local back end of a developer run serves its packages on plain HTTP from the loopback
// address; the package is still checked against its hash.
TEST_F(PackageDownloadTest, APlainHttpLinkOnTheLoopbackAddressIsFetched)
{
    LoopbackServer plain(false);
    ASSERT_TRUE(plain.start());
    const QByteArray bytes = package(50'000);
    ScriptedResponse response;
    response.body = bytes;
    plain.setResponse("GET", QStringLiteral("/p1"), response);
    // The link replaces the one to the fixture's host. The same scheme is refused for another host
    // name in the table above, so the loopback address makes the difference.
    const auto c = candidate(1, sha256(bytes), bytes.size(), plain.url(QStringLiteral("/p1")).toString());
    const DownloadResult result = download(c);
    ASSERT_TRUE(result.filePath.has_value());
    EXPECT_EQ(readAll(*result.filePath), bytes);
}

TEST_F(PackageDownloadTest, AStalledTransferEndsAtTheIdleLimit)
{
    LogCapture log;
    log.init();
    // A service of its own with an idle limit of 300 ms, so the test needn't wait for the default
    // limit.
    DownloadService stalling(
        api, metadata, nullptr, std::make_shared<DownloadFileManager>(downloads.path()), platformClient,
        nullptr, nullptr, [](const QString&) { return std::optional<double>(1e6); },
        std::chrono::milliseconds(300));
    const QByteArray bytes = package(200'000);
    const auto c = candidate(1, sha256(bytes), bytes.size());
    write(inFolder(sha256(bytes)), "older");
    ScriptedResponse response;
    response.body = bytes;
    response.gate = std::make_shared<ResponseGate>();
    // The host sends 50'000 of the 200'000 bytes and then holds back the rest while the connection
    // stays open.
    response.gateAfterBytes = 50'000;
    host.setResponse("GET", QStringLiteral("/p1"), response);

    QList<double> fractions;
    auto stalled = stalling.downloadAssetVariant(c, [&fractions](double x) { fractions << x; });
    EXPECT_FALSE(waitForTask(std::move(stalled)).filePath.has_value());
    // Part of the body arrived before the stall and was written, then removed.
    ASSERT_FALSE(fractions.isEmpty());
    // At most 50'000 / 200'000 = 0.25 can have been reported.
    EXPECT_LT(fractions.last(), 1.0);
    EXPECT_EQ(folder(), QStringList { sha256(bytes) });
    EXPECT_EQ(readAll(inFolder(sha256(bytes))), QByteArray("older"));
    EXPECT_EQ(log.messagesContaining(QStringLiteral("No data received for 300 ms")).size(), 1);
    // Opened only after the checks, so it was the idle limit that ended the transfer and not the
    // rest of the body.
    response.gate->open();
}

TEST_F(PackageDownloadTest, AnAbortDuringTheCacheCheckAlsoEndsTheTransferAfterIt)
{
    // A damaged copy of the catalogue's size lies in the folder: it is hashed on a worker thread,
    // held busy here until the abort has come, and would then be fetched anew.
    const QByteArray bytes = package(200'000);
    // Same length but other bytes: the size check passes and only hashing the file can reveal the
    // damage.
    const QByteArray damaged = package(bytes.size(), 'd');
    const auto c = candidate(1, sha256(bytes), bytes.size());
    write(inFolder(sha256(bytes)), damaged);
    ScriptedResponse response;
    response.body = bytes;
    host.setResponse("GET", QStringLiteral("/p1"), response);

    // Keeps the background threads busy, so the hashing can't finish before the abort.
    HeldPool held(backgroundThreads());
    auto checking = service->downloadAssetVariant(c, {});
    // No transfer is running yet at this point. The abort must be remembered by the download under
    // way, or it would go on to fetch the package once the hashing is done.
    service->abortTransfers();
    // Shows that the pool was still held when the abort came; otherwise the order under test would
    // not have occurred.
    EXPECT_FALSE(held.done());
    EXPECT_FALSE(waitForTask(std::move(checking)).filePath.has_value());
    // The damaged copy is still there: it is replaced by a finished download, not deleted when the
    // damage is found.
    EXPECT_EQ(readAll(inFolder(sha256(bytes))), damaged);
    EXPECT_EQ(folder(), QStringList { sha256(bytes) });

    // A download started after the abort runs as usual.
    EXPECT_EQ(download(c).filePath, inFolder(sha256(bytes)));
    EXPECT_EQ(readAll(inFolder(sha256(bytes))), bytes);
}
