/*
 * Checks three small records of a content install: the candidate made from a finished download,
 * the result codes, and the printed form of the install data. The first test takes catalogue JSON
 * through parsing and processing, because a download candidate needs the resulting query, and then
 * converts the completed download. The other two build their values directly and compare text and
 * flags.
 */
#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/download/download_task.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/content_install_service/downloaded_install_candidate.h"
#include "common/services/content_install_service/install_data.h"
#include "common/services/content_install_service/install_result.h"
#include "common/services/download/download_candidate.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

TEST(InstallRecordsTest, CandidateFromCompletedDownloadStartsUnknownWithoutAlias)
{
    InitialisedLogCapture log;
    Catalogue catalogue;
    catalogue.add(CatalogueAlias { 7, { QStringLiteral("aliasProductionCode=C7") } });
    QList<AliasModel> aliases;
    QList<OrrinAssetVariantReceived> variants;
    QList<OrrinAssetReceived> assets;
    for (const Json& alias : catalogue.aliases) {
        aliases << AliasModel::fromJson(alias);
    }
    for (const Json& variant : catalogue.variants) {
        variants << OrrinAssetVariantReceived::fromJson(variant);
    }
    for (const Json& asset : catalogue.assets) {
        assets << OrrinAssetReceived::fromJson(asset);
    }
    const ProcessedOrrinCatalogue processed = OrrinAssetMetadataService::process(
        aliases, variants, assets, QStringLiteral("content.production.test"));
    const AssetVariantDownloadLink link(107, QStringLiteral("AV107"),
        QStringLiteral("https://content.production.test/h107"), QStringLiteral("h107"));
    // Pairs what was asked for (alias model, link, reason) with where the file landed. The checks
    // below expect the model and the link from the first part and the file path from the second.
    const DownloadCompleted completed { std::make_shared<DownloadCandidate>(
                                            aliases.first(), link, DownloadReason::install, processed.query),
        QStringLiteral("/downloads/h107") };

    const std::shared_ptr<DownloadedInstallCandidate> candidate
        = DownloadedInstallCandidate::fromDownloaded(completed);

    // ASSERT ends the test here, so the next line cannot dereference an empty optional.
    ASSERT_TRUE(candidate->aliasModel.has_value());
    // A model without an id turns into -1 and fails the comparison instead of raising.
    EXPECT_EQ(candidate->aliasModel->orrinAliasId().value_or(-1), 7);
    ASSERT_TRUE(candidate->downloadLink.has_value());
    EXPECT_EQ(candidate->downloadLink->hash(), QStringLiteral("h107"));
    EXPECT_EQ(candidate->filePath, QStringLiteral("/downloads/h107"));
    EXPECT_EQ(candidate->result, InstallResult::unknown);
    // aliasModel and alias are separate fields: the first is filled from the download while the
    // second stays empty.
    EXPECT_FALSE(candidate->alias.has_value());
}

TEST(InstallRecordsTest, OnlyInstalledAndRepairedCountAsSuccess)
{
    const struct {
        InstallResult result;
        const char* text;
        bool success;
    } cases[] = {
        { InstallResult::unknown, "Unknown", false },
        { InstallResult::installed, "Installed", true },
        { InstallResult::repaired, "Repaired", true },
        { InstallResult::failed, "Failed", false },
        { InstallResult::internalError, "Internal error", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayText(c.result), QLatin1String(c.text));
        EXPECT_EQ(isSuccess(c.result), c.success) << c.text;
    }
}

TEST(InstallRecordsTest, InstallDataTextListsFilesAndContentInOrder)
{
    // ordered_json keeps the keys as written. The default nlohmann::json sorts them, which would
    // print gain before meta and break the expected text.
    const InstallData data { std::make_shared<DownloadedInstallCandidate>(
                                 std::nullopt, std::nullopt, QStringLiteral("/p.zip")),
        QStringLiteral("h107"),
        nlohmann::ordered_json::parse(
            R"({"meta": {"assetType": "local", "documentFormatVersion": 2}, "gain": 0.5})"),
        { QStringLiteral("/t/h107/a.srasset"), QStringLiteral("/t/h107/b.kesamodel") } };

    // Filename is the second member, h107, and not the candidate's path /p.zip. Keys and strings
    // are printed without quotes, at both levels of the content.
    EXPECT_EQ(data.toString(),
        QStringLiteral(
            "InstallData:\n Filename: h107 \n subFiles:[/t/h107/a.srasset, /t/h107/b.kesamodel] \n "
            "Content:{meta: {assetType: local, documentFormatVersion: 2}, gain: 0.5}"));
}
