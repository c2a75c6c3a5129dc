/*
 * Installs assets and aliases through the shared fixture, runs the private install guard or the
 * alias install worker over them, and compares exceptions, log lines and what is left in the
 * store. The guard is called directly: one check throws before a public asset is reused, one
 * deletion clears the aliases that a private install takes over. The worker is run on an unpacked
 * package and merely queues its alias models. A test therefore has to call
 * linkAndLoadAllImportedAliasModels before the new aliases show up in the repository.
 */
#include "private_install_fixture.h"

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/services/content_install_service/alias_install_worker.h"
#include "support/raised.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;

const QString kPublicMapMessage = QStringLiteral(
    "Private install reuses the asset production code of the public asset \"Name MAP-PUB\" (PC:SRMAP-STD) "
    "without overwriting its alias \"MAP-PUB\" - give the private .srasset its own productionCode, or take "
    "over the alias production code");

// Each row passes the guard the alias codes being taken over and the asset code the private
// package wants to use. Reusing SRMAP-STD raises an exception while MAP-PUB is left standing and
// passes once MAP-PUB is among the taken-over codes.
TEST_F(PrivateInstallTest, APublicAssetCodeMayBeReusedOnlyByTakingOverItsAlias)
{
    // The variant id 5 makes this asset a public one; the std::nullopt of the next install makes
    // SRMAP-OWN private, so its code can be reused without a complaint.
    install(QStringLiteral("MAP-PUB"), V::map(5, QStringLiteral("SRMAP-STD")));
    install(QStringLiteral("MAP-OWN"), V::map(std::nullopt, QStringLiteral("SRMAP-OWN")));
    struct Row {
        const char* what;
        QSet<QString> takenOver;
        QString assetCode;
        // Left empty in rows where the guard must let the install go on.
        QString message;
    };
    const std::vector<Row> rows {
        { "public code reused", { QStringLiteral("P-MAP") }, QStringLiteral("SRMAP-STD"), kPublicMapMessage },
        { "public alias taken over", { QStringLiteral("P-MAP"), QStringLiteral("MAP-PUB") },
            QStringLiteral("SRMAP-STD"), {} },
        { "a private asset's code", { QStringLiteral("P-MAP") }, QStringLiteral("SRMAP-OWN"), {} },
        { "a code of its own", { QStringLiteral("P-MAP") }, QStringLiteral("SRMAP-NEW"), {} },
        { "no code", {}, QString(), {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<PlainException> raised = raisedAs<PlainException>(
            [&] { waitForTask(guard->ensureNoSurvivingPublicAssetCollision(row.takenOver, row.assetCode)); });
        // No exception is mapped to an empty string, so one comparison covers both the refused and
        // the accepted rows.
        EXPECT_EQ(raised ? raised->message() : QString(), row.message);
    }
}

// Two of the three stored aliases are named by the models. GLB-PUB has an asset behind it,
// UNLINKED has none, and GLB-KEEP is the control that has to survive.
TEST_F(PrivateInstallTest, TakenOverAliasesGoLinkedOrNotWithWhatOnlyTheyUsed)
{
    installPublic(
        QStringLiteral("GLB-PUB"), V::global(QStringLiteral("0a000000-0000-4000-8000-000000000001"), 5));
    // An alias created without an asset variant, so the deletion must also cope with one that has
    // no files to remove.
    waitForTask(aliases->create(Alias(aliasModel(QStringLiteral("UNLINKED")))));
    installPublic(
        QStringLiteral("GLB-KEEP"), V::global(QStringLiteral("0a000000-0000-4000-8000-000000000002"), 6));
    // The third model carries a universe tag but no aliasProductionCode tag, so it names no alias
    // to overwrite.
    const QList<LocalInstallAliasModel> models {
        LocalInstallAliasModel(QStringLiteral("GLB-OWN"), QStringLiteral("A"),
            { QStringLiteral("aliasProductionCode=GLB-PUB") }),
        LocalInstallAliasModel(QStringLiteral("GLB-OWN"), QStringLiteral("B"),
            { QStringLiteral("aliasProductionCode=UNLINKED") }),
        LocalInstallAliasModel(
            QStringLiteral("GLB-OWN"), QStringLiteral("C"), { QStringLiteral("universe=Sea") }),
    };
    // The codes come from the tags and not from the first constructor argument: GLB-OWN occurs
    // three times and is absent from the result.
    EXPECT_EQ(PrivateInstallGuard::aliasCodesOf(models),
        (QSet { QStringLiteral("GLB-PUB"), QStringLiteral("UNLINKED") }));

    waitForTask(guard->deleteOverwrittenAliases(models));

    EXPECT_EQ(storedCodes(), QStringList { QStringLiteral("GLB-KEEP") });
    // GLB-PUB was the one alias on this asset, so the stored folder goes with it, while the folder
    // of GLB-KEEP stays.
    EXPECT_FALSE(parts.exists(QStringLiteral("0a000000-0000-4000-8000-000000000001")));
    EXPECT_TRUE(parts.exists(QStringLiteral("0a000000-0000-4000-8000-000000000002/a.kesamodel")));
    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("Private install overwrites alias")),
        (QStringList {
            QStringLiteral("[Installer] Private install overwrites alias: Name GLB-PUB (code: GLB-PUB)"),
            QStringLiteral(
                "[Installer] Private install overwrites alias: Name UNLINKED (code: UNLINKED)") }));
}

class AliasInstallWorkerTest : public PrivateInstallTest {
protected:
    // Unpacks the package and blocks until a new worker has finished with it. The unpacked package
    // is a local here, so it outlives the awaited install that uses its files.
    InstallResult run(const ReadyPackage& ready)
    {
        const UnpackedPrivatePackage package = unpack(ready);
        AliasInstallWorker worker(parts.repository, parts.service, installFolder);
        return waitForTask(
            worker.install(nullptr, package.packageName, package.srassetFile, package.subFiles));
    }
};

// Covers three sources of aliases in one run: one that replaces a public alias, one that points at
// a public asset already stored, and one from a loose file in a nested folder.
TEST_F(AliasInstallWorkerTest, TakesOverPublicAliasesAndQueuesPrivateModels)
{
    const QString privateId = QStringLiteral("0a000000-0000-4000-8000-000000000009-p");
    // LOC-PUB is the code the package claims for itself. GLB-PUB is not claimed; the package just
    // shares its asset through GLB-STD.
    install(QStringLiteral("LOC-PUB"), V::local(QStringLiteral("0a000000-0000-4000-8000-000000000001"), 5));
    install(QStringLiteral("GLB-PUB"),
        V::global(QStringLiteral("0b000000-0000-4000-8000-000000000001"), 42, QStringLiteral("GLB-STD")));
    // The variant the location's import worker stored before.
    waitForTask(
        parts.locals->create(privateId, V::local(privateId, std::nullopt, QStringLiteral("LOC-FOREST"))));
    // The first alias gives no asset code and ends up on the package's own variant. The second
    // gives no name and ends up named after its asset code, GLB-STD.
    const ReadyPackage ready = privatePackage(ReadyPackage::Kind::location,
        { { QStringLiteral("LOC-PUB"), {}, QStringLiteral("Forest of mine") },
            { QStringLiteral("P-GLB"), QStringLiteral("GLB-STD") } });
    placeLoose(QStringLiteral("a/b/second.sralias"), { QStringLiteral("P-SECOND"), ready.productionCode });

    EXPECT_EQ(run(ready), InstallResult::installed);

    EXPECT_EQ(reported.capture.messagesContaining(QStringLiteral("overwrites public alias")),
        QStringList { QStringLiteral(
            "[AliasService] Private install overwrites public alias: Name LOC-PUB (LOC-PUB)") });
    // The public alias is already deleted at this point, while its private successor is still
    // waiting in the queue.
    EXPECT_FALSE(stored(QStringLiteral("LOC-PUB")));
    waitForTask(parts.service->linkAndLoadAllImportedAliasModels());
    QStringList linked;
    for (const Alias& alias : waitForTask(parts.repository->getAllAliases())) {
        const AliasModel& model = alias.aliasModel();
        // Flattens an alias to code, name, visibility, variant uuid and variant id, with -1
        // standing for a missing id. P-GLB thus ends in 42, taken from the public asset, and
        // P-SECOND ends in -1.
        linked << model.aliasProductionCode() + QLatin1Char('|') + model.name() + QLatin1Char('|')
                + (model.aliasIsPrivate() ? QStringLiteral("private") : QStringLiteral("public"))
                + QLatin1Char('|') + alias.assetVariant()->id()->uuid() + QLatin1Char('|')
                + QString::number(alias.assetVariant()->orrinAssetVariantId().value_or(-1));
    }
    EXPECT_EQ(linked,
        (QStringList { QStringLiteral("GLB-PUB|Name GLB-PUB|public|0b000000-0000-4000-8000-000000000001|42"),
            QStringLiteral("LOC-PUB|Forest of mine|private|") + privateId + QStringLiteral("|-1"),
            QStringLiteral("P-GLB|GLB-STD|private|0b000000-0000-4000-8000-000000000001|42"),
            QStringLiteral("P-SECOND|LOC-FOREST|private|") + privateId + QStringLiteral("|-1") }));
    EXPECT_TRUE(reported.texts().isEmpty());
}

TEST_F(AliasInstallWorkerTest, ABrokenLooseDocumentIsReportedAndNothingQueued)
{
    // Well-formed JSON, so it is the absent meta block that makes the document fail.
    const QString broken = placeLooseBytes(QStringLiteral("x/broken.sralias"), "{\"alias\": true}");
    const ReadyPackage ready = privatePackage(ReadyPackage::Kind::sound, { { QStringLiteral("P-SWORD") } });

    // The broken document does not change the result of the install; the failure shows up in the
    // reported errors alone.
    EXPECT_EQ(run(ready), InstallResult::installed);

    EXPECT_EQ(reported.texts(),
        QStringList {
            QStringLiteral("Exception: .sralias file has no meta block (") + broken + QLatin1Char(')') });
    waitForTask(parts.service->linkAndLoadAllImportedAliasModels());
    // P-SWORD from the intact package is missing too: one unreadable loose document keeps the
    // whole run from queuing aliases.
    EXPECT_EQ(storedCodes(), QStringList {});
}

} // namespace
