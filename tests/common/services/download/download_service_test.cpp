/*
 * Checks how the download service turns owned aliases, catalogue, links and installed aliases into
 * a plan of downloads and deletions, and when it refuses for lack of disk space. The fixture first
 * brings the scripted back end and the local database into a known state, then runs the check and
 * waits for its result. Small helpers flatten the plan into texts, so each expectation covers both
 * content and order. The private-asset switch and the disk space override live outside the
 * fixture, so they are put back after each test. A few tests call the static planning and map
 * functions directly, with inputs built by hand.
 */
#include "../asset_metadata/catalogue_fixture.h"

#include "common/data_providers/alias/db_alias_data_provider.h"
#include "common/data_providers/file_manager/file_managers.h"
#include "common/models/local_asset/local_asset.h"
#include "common/models/locsit_music_map_asset/locsit_music_map_asset.h"
#include "common/repositories/alias/alias_repository.h"
#include "common/services/asset_metadata/orrin_asset_query.h"
#include "common/services/download/dev_content_update_info.h"
#include "common/services/download/download_service.h"
#include "common/services/download/free_disk_space_override.h"
#include "common/services/download/sr_map_candidates_finder.h"
#include "common/constants/app_switches.h"
#include "support/raised.h"
#include "support/reported_errors.h"

#include <QTemporaryDir>
#include <QUuid>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

// 2^20 bytes, so 300 * kMB is the 314572800 expected in the log further down.
constexpr qint64 kMB = 1'048'576;

// The code tag comes first and the extra tags after it. Order matters, because the plan treats the
// same tags in another order as a change.
QStringList codeTags(const QString& code, QStringList more = {})
{
    return QStringList { QStringLiteral("aliasProductionCode=") + code } + more;
}

// The expected texts rest on the variant id that follows from the alias id: alias 1 has variant
// 101, alias 2 has 102.
CatalogueAlias owned(qint64 id, const QString& code, QStringList more = {})
{
    return { id, codeTags(code, std::move(more)) };
}

// The priority is passed as text, so that a case can also give one that is no number.
CatalogueAlias ownedMap(qint64 id, const QString& code, const QString& priority)
{
    return { id, codeTags(code, { QStringLiteral("srmapPriority=") + priority }), "SRMap" };
}

// An installed alias; by default just as its owned alias describes it.
struct Installed {
    // The fields are filled by position in same() and privateOf(), so their order must stay in
    // step with both. Those from the comment on have defaults and may be left off.
    QString code;
    std::optional<qint64> variantId;
    QString hash;
    QStringList tags;
    QString name;
    std::optional<QString> comment {};
    bool isPrivate = false;
    bool isMap = false;

    // Copies the hash, tags, name and comment that the owned alias will be compared by, so an
    // unaltered result counts as unchanged. Cases then alter one field through with().
    static Installed same(const CatalogueAlias& alias)
    {
        // The tags alone are enough to read the production code and to tell whether the alias is a
        // map.
        const AliasModel model({ .tags = alias.tags });
        return { model.aliasProductionCode(), alias.variant(), alias.variantHash(), alias.tags,
            alias.aliasName(), alias.comment, false, SRMapData::isSRMapAsset(model) };
    }
    // Shares only the production code with an owned alias: it has no variant id and a hash of its
    // own. The missing id is what sorting goes by in the test of installed order.
    static Installed privateOf(const QString& code)
    {
        return { code, std::nullopt, QStringLiteral("private-hash"), codeTags(code), QStringLiteral("Mine"),
            {}, true };
    }
    // Changes a copy, so one base alias can serve many cases without one case leaking into the
    // next.
    Installed with(std::function<void(Installed&)> change) const
    {
        Installed copy = *this;
        change(copy);
        return copy;
    }

    // Builds the model and variant that the repository stores. No remote alias id is set, so the
    // plan can't pair installed and owned aliases by that id. The alias and its variant are always
    // private or public together.
    Alias alias() const
    {
        std::shared_ptr<const AssetVariant> variant;
        // Maps need their own variant type; the other aliases get a plain local asset.
        if (isMap) {
            variant = std::make_shared<const LocSitMusicMapAsset>(
                variantId, hash, code, QStringLiteral("Standard"), QStringLiteral("Map"));
        } else {
            // A new UUID is drawn on each call, so two calls on the same value give variants with
            // different UUIDs.
            variant = std::make_shared<const LocalAsset>(
                AssetVariantFields { UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces)), variantId,
                    hash, code, QStringLiteral("Forest") },
                QStringLiteral("Forest"), std::nullopt, std::vector<LocalSituation> {});
        }
        return Alias(AliasModel({ .orrinAliasId = std::nullopt,
                         .aliasIsPrivate = isPrivate,
                         .assetVariantIsPrivate = isPrivate,
                         .name = name,
                         .comment = comment,
                         .tags = tags,
                         .orrinAssetVariantId = variantId }),
            variant);
    }
};

// "CODE/variant reason" and " priority" when it is not 0.
QStringList describe(const DownloadCandidates& candidates)
{
    QStringList result;
    for (const auto& candidate : candidates) {
        // Cuts the "DownloadReason." prefix from the reason. Alias M1 with variant 105, reason
        // update and priority 5 becomes "M1/105 update 5".
        QString text = candidate->alias().aliasProductionCode() + QLatin1Char('/')
            + QString::number(candidate->downloadLink().assetVariantId()) + QLatin1Char(' ')
            + textForm(candidate->reason()).mid(QStringLiteral("DownloadReason.").size());
        // Priority 0 is left out, so a plain asset reads "A/101 install", while a negative
        // priority still shows, as in "MX/108 install -99".
        if (candidate->priority() != 0) {
            text += QLatin1Char(' ') + QString::number(candidate->priority());
        }
        result << text;
    }
    return result;
}

// Keeps the order of the list, so comparing the result also checks the order of deletions.
QStringList codesOf(const QList<Alias>& aliases)
{
    QStringList result;
    for (const Alias& alias : aliases) {
        result << alias.aliasModel().aliasProductionCode();
    }
    return result;
}

// Holds the service under test with its scripted surroundings. GoogleTest builds a new fixture for
// each test, so the service, the progress log and the download folder start fresh, while the app
// switches outlive it and need restoring.
class DownloadServiceTest : public CatalogueTest {
public:
    // Remembers the switch before a test body can change it; the destructor writes it back.
    DownloadServiceTest() { m_preferPrivate = appSwitches().preferPrivateAssets; }
    // Runs even when a fatal assertion ends the test early, which a reset at the end of a test
    // body would not. The disk space override is cleared, not restored to an earlier value.
    ~DownloadServiceTest() override
    {
        appSwitches().preferPrivateAssets = m_preferPrivate;
        freeDiskSpaceOverrideMB().reset();
    }

    // The back end owns these (each also in the catalogue), with links for all but the given
    // aliases; the database holds exactly the installed aliases.
    void arrange(const QList<CatalogueAlias>& ownedAliases, const QList<Installed>& installed,
        const QList<qint64>& withoutLink = {}, const QList<CatalogueAlias>& catalogueOnly = {})
    {
        Catalogue catalogue;
        Json ownedJson = Json::array();
        Json links = Json::array();
        for (const CatalogueAlias& alias : ownedAliases + catalogueOnly) {
            CatalogueAlias listed = alias;
            // The catalogue lists the variant id even when the owned alias leaves it out. The case
            // without a variant id therefore fails on the owned alias, not on a gap in the
            // catalogue.
            listed.withVariantId = true;
            catalogue.add(listed);
        }
        // Aliases given as catalogue only get neither an ownership entry nor a link.
        for (const CatalogueAlias& alias : ownedAliases) {
            ownedJson.push_back(alias.json());
            // Compared by alias id, not variant id: { 1 } leaves out the link of variant 101.
            if (!withoutLink.contains(alias.id)) {
                // The link carries the same hash as the catalogue alias, and Installed::same()
                // copies that hash too. An untouched alias thus compares equal on both sides.
                links.push_back(Json { { "assetVariantId", alias.variant() },
                    { "productionCode", QStringLiteral("AV%1").arg(alias.variant()).toStdString() },
                    { "link", ("https://content.production.test/" + alias.variantHash()).toStdString() },
                    { "hash", alias.variantHash().toStdString() } });
            }
        }
        serve(catalogue);
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", ownedJson } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(links));

        // Empties the database before filling it. The table test calls this once per case on the
        // same repository, and aliases left from the case before would count as installed and turn
        // up as updates or deletions.
        QStringList stored;
        for (const Alias& alias : waitForTask(repository->getAllAliases())) {
            stored << alias.aliasModel().aliasProductionCode();
        }
        waitForTask(repository->bulkDelete(stored));
        // Each save is awaited before the next, so all installed aliases are stored when the check
        // starts.
        for (const Installed& alias : installed) {
            waitForTask(repository->saveAlias(alias.alias()));
        }
    }

    // Runs the whole check against whatever was arranged last and waits for it. An exception
    // inside the check reaches the caller, which the case without a variant id relies on.
    std::shared_ptr<const AssetSyncPlanResult> check()
    {
        return waitForTask(service->checkForChangesFiltered());
    }

    // Shared with the service, so that a test can read the progress lines after a run.
    std::shared_ptr<DevContentUpdateInfo> info = std::make_shared<DevContentUpdateInfo>();
    std::shared_ptr<AliasRepository> repository
        = std::make_shared<AliasRepository>(DbAliasDataProvider::instance());
    QTemporaryDir downloads;
    // What the probe below reports, read at each call, so a test can change it between two checks.
    // No value stands for a probe that got no figure. The default is large enough to keep disk
    // space out of the other tests.
    std::optional<double> freeMB = 1'000'000.0;
    // Counts the probe calls, to show when the service decides without asking for the free space.
    int probes = 0;
    // Must stay below the members its initialiser uses: members are built in the order they are
    // declared, and the service takes the progress log, the repository and the folder path. It is
    // also destroyed before them. The probe holds a pointer to the fixture.
    std::shared_ptr<DownloadService> service = std::make_shared<DownloadService>(api, metadata, repository,
        std::make_shared<DownloadFileManager>(downloads.path()), platformClient, nullptr, info,
        [this](const QString& folder) {
            ++probes;
            // The probe must be asked about the download folder itself, since another folder may
            // lie on another volume.
            EXPECT_EQ(folder, QDir::cleanPath(downloads.path()));
            return freeMB;
        });

private:
    bool m_preferPrivate = false;
};

// One row of the table. Rows are filled by position, so one that needs a late field, such as
// withoutLink, must spell out the deleted and preferPrivate values before it.
struct ChangeCase {
    const char* name;
    QList<CatalogueAlias> owned;
    QList<Installed> installed;
    QStringList planned;
    QStringList deleted = {};
    bool preferPrivate = false;
    QList<qint64> withoutLink = {};
    // The expected error reports, without those of the tag handler, which the loop filters out.
    QStringList reports = {};
};

} // namespace

TEST_F(DownloadServiceTest, WhatIsPlannedAgainstWhatIsInstalled)
{
    // The second tag gives the tag cases something to work on: removeLast() drops it and keeps the
    // code, and reversing needs at least two tags to make a difference.
    const CatalogueAlias a = owned(1, QStringLiteral("A"), { QStringLiteral("universe=Sea") });
    const CatalogueAlias b = owned(2, QStringLiteral("B"));
    const Installed installedA = Installed::same(a);
    const CatalogueAlias m1 = ownedMap(5, QStringLiteral("M1"), QStringLiteral("5"));
    const CatalogueAlias m2 = ownedMap(6, QStringLiteral("M2"), QStringLiteral("3"));
    CatalogueAlias m1Commented = m1;
    // Differs from m1 in the comment alone. For a plain alias that is an update; for a map it is
    // not.
    m1Commented.comment = QStringLiteral("new note");
    CatalogueAlias aCommented = a;
    aCommented.comment = QStringLiteral("new note");
    CatalogueAlias bDeleted = b;
    // An owned alias with this name counts as inactive, as does one tagged state=activeFalse. Its
    // installed copy is then deleted just as if it were no longer owned.
    bDeleted.name = QStringLiteral("DELETE");
    CatalogueAlias aNoVariant = a;
    aNoVariant.withVariantId = false;
    CatalogueAlias m2Changed = m2;
    // Only the hash of M2 changes, yet M1 must be planned with it, because maps are replaced as a
    // set.
    m2Changed.hash = QStringLiteral("new-map");

    // Plans are sorted by falling priority, and plain assets have 0. With M2 changed, M1 (5) comes
    // before M2 (3) and A (0). With two maps owned and three installed, the count alone makes both
    // owned maps updates, though neither changed, and M3 is deleted. A priority of "high" becomes
    // -99, so that map comes after A.
    const QList<ChangeCase> cases = {
        { "new alias", { a }, {}, { "A/101 install" } },
        { "other hash", { a }, { installedA.with([](Installed& i) { i.hash = "old"; }) },
            { "A/101 update" } },
        { "other tags", { a }, { installedA.with([](Installed& i) { i.tags.removeLast(); }) },
            { "A/101 update" } },
        { "same tags in another order", { a },
            { installedA.with([](Installed& i) { std::reverse(i.tags.begin(), i.tags.end()); }) },
            { "A/101 update" } },
        { "other name", { a }, { installedA.with([](Installed& i) { i.name = "Old"; }) },
            { "A/101 update" } },
        { "other comment", { aCommented }, { installedA }, { "A/101 update" } },
        { "nothing changed", { a }, { installedA }, {} },
        { "two owned aliases of one code: the first", { a, owned(3, QStringLiteral("A")) }, {},
            { "A/101 install" } },
        { "a missing link is reported and the rest planned", { a, b }, {}, { "B/102 install" }, {}, false,
            { 1 }, { "Got no download link for owned-remote alias. Name: Alias 1" } },
        { "prefer private: the private alias stays", { a }, { Installed::privateOf("A") }, {}, {}, true },
        { "prefer public: planned, the private alias deleted", { a }, { Installed::privateOf("A") },
            { "A/101 update" }, { "A" } },
        { "public alias no longer owned", { a }, { installedA, Installed::same(b) }, {}, { "B" } },
        { "public alias owned only inactive",
            { a, bDeleted, owned(4, QStringLiteral("C"), { QStringLiteral("state=activeFalse") }) },
            { installedA, Installed::same(b), Installed::same(owned(4, QStringLiteral("C"))) }, {},
            { "B", "C" } },
        // Maps go all or none: a comment is no map change, so neither map is planned.
        { "maps unchanged", { a, m1Commented, m2 }, { Installed::same(m1), Installed::same(m2) },
            { "A/101 install" } },
        { "one map changed: all maps, by priority", { a, m1, m2Changed },
            { Installed::same(m1), Installed::same(m2) },
            { "M1/105 update 5", "M2/106 update 3", "A/101 install" } },
        { "fewer maps than installed", { m1, m2 },
            { Installed::same(m1), Installed::same(m2), Installed::same(ownedMap(7, "M3", "1")) },
            { "M1/105 update 5", "M2/106 update 3" }, { "M3" } },
        { "a map priority that is no number sorts after priority 0",
            { ownedMap(8, QStringLiteral("MX"), QStringLiteral("high")), a }, {},
            { "A/101 install", "MX/108 install -99" } },
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew in each round, so a case sees only its own reports.
        ReportedErrors errors;
        // Set before the check, since each case may want the other value than the one before it.
        appSwitches().preferPrivateAssets = c.preferPrivate;
        arrange(c.owned, c.installed, c.withoutLink);
        const auto result = check();
        // Fatal on purpose: a result without success may carry no plan, and the next lines
        // dereference it.
        ASSERT_EQ(result->state, AssetSyncResultState::success);
        EXPECT_EQ(describe(result->plan->downloadCandidates), c.planned);
        EXPECT_EQ(codesOf(result->plan->aliasesToDelete), c.deleted);
        QStringList reports;
        for (const QString& text : errors.texts()) {
            // Reports starting with this name are skipped; the rest must match the case exactly,
            // so an unexpected report fails it.
            if (!text.startsWith(QStringLiteral("SRAliasTagHandler"))) {
                reports << text;
            }
        }
        EXPECT_EQ(reports, c.reports);
    }

    // An owned alias without variant id fails the whole run.
    arrange({ aNoVariant, b }, {});
    // One alias without an id raises an exception instead of being skipped, so B, which is
    // complete, gets no plan either.
    const auto failure = raisedAs<SRException>([&] { check(); });
    ASSERT_TRUE(failure.has_value());
    // Only the start is compared, as further text follows the colon.
    EXPECT_TRUE(failure->message().startsWith(QStringLiteral("Owned alias without asset variant id: ")));
}

TEST_F(DownloadServiceTest, APrivateAliasNeverHidesThePublicOneOfItsCode)
{
    // With public aliases preferred, the private alias doesn't keep its place and has to be
    // deleted.
    appSwitches().preferPrivateAssets = false;
    const CatalogueAlias a = owned(1, QStringLiteral("A"));
    arrange({ a }, {});
    // planChanges() is called directly below, without the check that would load the catalogue, so
    // it has to be loaded here before metadata->query() is used.
    waitForTask(metadata->updateData());

    // The private alias comes after the public one here; sorting puts the one without id first,
    // so the unchanged public alias is the one compared and nothing is downloaded.
    std::vector<Alias> installed { Installed::same(a).alias(), Installed::privateOf("A").alias() };
    // Sorts the vector in place. planChanges() is given the sorted list.
    DownloadService::sortInstalledAliases(installed);
    EXPECT_TRUE(installed.front().aliasModel().aliasIsPrivate());
    // Matches the installed public alias in name, tags and variant, and the link below has its
    // hash, so a comparison with that alias finds no change. Compared with the private one, the
    // hash would differ and A would be planned as an update.
    const AliasModel ownedModel(
        { .orrinAliasId = 1, .name = a.aliasName(), .tags = a.tags, .orrinAssetVariantId = 101 });
    const QList<AssetVariantDownloadLink> links { { 101, "AV101", "https://content.production.test/h101",
        "h101" } };
    const DownloadService::ChangePlan plan
        = DownloadService::planChanges({ ownedModel }, links, installed, metadata->query());
    EXPECT_TRUE(plan.candidates.isEmpty());
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(plan.aliasesToDelete.size(), 1);
    EXPECT_TRUE(plan.aliasesToDelete.at(0).aliasModel().aliasIsPrivate());
}

// An alias with a map priority must also be a meta asset. One of another type raises an exception
// instead of being passed over.
TEST_F(DownloadServiceTest, AMapAliasOfAnotherKindEndsTheSearch)
{
    const QList<AssetVariantDownloadLink> links { { 105, "AV105", "https://content.production.test/h105",
        "h105" } };
    // Both aliases come from here, so they differ in their type alone and the type must be what
    // decides.
    const auto model = [](const QString& type) {
        return AliasModel({ .orrinAliasId = 5,
            .name = QStringLiteral("Map"),
            .tags = codeTags(QStringLiteral("M1"), { QStringLiteral("srmapPriority=2") }),
            .orrinAssetVariantId = 105,
            .assetTypeAsString = type });
    };
    // Built outside raisedAs, as collecting the data does not raise; the exception comes from
    // making an item of the alias.
    const SRMapData data(links, {}, { model(QStringLiteral("Location")) }, false);
    const auto failure = raisedAs<SRException>([&] { SRMapItem(model(QStringLiteral("Location")), data); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(), QStringLiteral("Alias is not meta asset but has tag srmapPriority"));

    const SRMapItem meta(model(QStringLiteral("Metadata")), data);
    // The number is read from the text of the srmapPriority tag.
    EXPECT_EQ(meta.ownedRemote().priority, 2);
    // The hash h105 is found in the links through variant id 105; the alias model has none. No
    // installed alias was passed, hence the last line.
    EXPECT_EQ(meta.toString(),
        QStringLiteral(
            "AliasId:5, Name:Map\n  - Owned-Remote    : AVId:105, Name:Map, Priority:2, Hash:h105\n"
            "  - Local-Installed : Not existing."));
}

// The need is the package size rounded up to whole MB, doubled, plus 256. For 1 byte that is 2 * 1
// + 256 = 258, for 300 MB it is 856, and one byte more makes it 2 * 301 + 256 = 858. The free
// space is rounded down and must be greater than the need: 856.9 counts as 856 and is refused, 857
// is enough.
TEST_F(DownloadServiceTest, TheDiskMustHoldTwiceThePackagesAndAQuarterGigabyteMore)
{
    // With 0 bytes the answer is yes without a probe, and both figures are 0. A probe without a
    // figure counts as 0 MB free and refuses. An override replaces the probe altogether: 900
    // passes although only 10 MB are free, and 100 refuses although 5000 are.
    const struct {
        qint64 bytes;
        std::optional<double> free;
        std::optional<qint64> override;
        DiskSpaceCheck expected;
        int probes;
    } cases[] = {
        { 0, 5.0, {}, { true, { 0, 0 } }, 0 },
        { 1, 1000.0, {}, { true, { 258, 1000 } }, 1 },
        { 300 * kMB, 856.9, {}, { false, { 856, 856 } }, 1 },
        { 300 * kMB, 857.0, {}, { true, { 856, 857 } }, 1 },
        { 300 * kMB + 1, 857.0, {}, { false, { 858, 857 } }, 1 },
        { 300 * kMB, std::nullopt, {}, { false, { 856, 0 } }, 1 },
        { 300 * kMB, 10.0, 900, { true, { 856, 900 } }, 0 },
        { 300 * kMB, 5000.0, 100, { false, { 856, 100 } }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Counted per row, since the probe would otherwise add up over the table.
        probes = 0;
        freeMB = c.free;
        // Assigned in each row, also when empty, so the override of one row doesn't reach the
        // next.
        freeDiskSpaceOverrideMB() = c.override;
        EXPECT_EQ(waitForTask(service->ensureEnoughSpace(c.bytes)), c.expected);
        EXPECT_EQ(probes, c.probes);
    }

    // The platform's answer for a real folder.
    const std::optional<double> real = DownloadService::platformFreeSpaceMB(downloads.path());
    ASSERT_TRUE(real.has_value());
    EXPECT_GT(*real, 0.0);
}

TEST_F(DownloadServiceTest, TooLittleSpaceGivesNoPlanButBothFigures)
{
    ReportedErrors errors;
    CatalogueAlias big = owned(1, QStringLiteral("A"));
    // The planned size comes from the catalogue: 300 MB need 856 MB free.
    big.size = 300 * kMB;
    // B is installed but not owned, so a successful plan would delete it. The refused check must
    // not hand out that deletion either.
    arrange({ big }, { Installed::same(owned(2, QStringLiteral("B"))) });
    // Exactly the need, which is still too little.
    freeMB = 856.0;
    const auto refused = check();
    EXPECT_EQ(refused->state, AssetSyncResultState::failedInsufficientSpace);
    // No partial plan: a caller has to look at the state before using it.
    EXPECT_EQ(refused->plan, nullptr);
    EXPECT_EQ(refused->diskSpaceInfo, (DiskSpaceInfo { 856, 856 }));
    EXPECT_EQ(errors.capture
                  .messagesContaining(
                      QStringLiteral("[Download] Insufficient disk space: required 856 MB, available 856 MB"))
                  .size(),
        1);
    // The list of assets is not logged for a refused check.
    EXPECT_TRUE(errors.capture.messagesContaining(QStringLiteral("List of assets to Download")).isEmpty());

    // One MB more, with nothing arranged anew, so the free space alone turns the refusal into a
    // plan.
    freeMB = 857.0;
    const auto planned = check();
    ASSERT_EQ(planned->state, AssetSyncResultState::success);
    EXPECT_EQ(planned->plan->totalBytes, 300 * kMB);
    EXPECT_EQ(planned->diskSpaceInfo, (DiskSpaceInfo { 856, 857 }));
    EXPECT_EQ(codesOf(planned->plan->aliasesToDelete), QStringList { "B" });
    EXPECT_EQ(planned->plan->downloadCandidates.at(0)->orrinAlias()->orrinAliasId(), 1);
    // The collector has been running since before the refused check, so a count of 1 also shows
    // that the refused one did not log a total.
    EXPECT_EQ(
        errors.capture.messagesContaining(QStringLiteral("   Total download size of assets : 314572800"))
            .size(),
        1);
}

// The service can go while a request is out (the screen or the program closing): when the answer
// comes, the check ends without a plan and touches nothing of the service.
TEST_F(DownloadServiceTest, AServiceGoneWhileARequestIsOutEndsWithoutAPlan)
{
    arrange({ owned(1, QStringLiteral("A")) }, {});
    auto held = std::make_shared<ResponseGate>();
    ScriptedResponse answer = ScriptedResponse::json(R"({"aliases":[]})");
    answer.gate = held;
    // Replaces the route that arrange() has just set, so it must come after it.
    backend.setRoute(QStringLiteral("/api/v1/customer/ownedAliases"), answer);
    // A QCoro task starts running at the call, not when it is awaited. The check is therefore
    // under way when the service is dropped, and the closed gate keeps it from finishing first.
    QCoro::Task<std::shared_ptr<const AssetSyncPlanResult>> running = service->checkForChangesFiltered();
    // A weak pointer watches the service without keeping it alive.
    const std::weak_ptr<DownloadService> gone = service;
    service.reset();
    // Fails if the running check holds a strong reference of its own; then the service would not
    // be gone and the rest would prove nothing.
    ASSERT_TRUE(gone.expired());
    held->open();
    // A null result, not a failed state and not an exception, is what tells a caller that the
    // service went away.
    EXPECT_EQ(waitForTask(std::move(running)), nullptr);
}

TEST_F(DownloadServiceTest, TheRunWritesItsProgressAndSummary)
{
    ReportedErrors errors;
    const CatalogueAlias m1 = ownedMap(5, QStringLiteral("M1"), QStringLiteral("5"));
    // Inactive but still owned: it gets a link and a place in the catalogue, yet is not counted
    // among the available aliases.
    CatalogueAlias gone = owned(3, QStringLiteral("C"));
    gone.name = QStringLiteral("DELETE");
    arrange({ owned(1, QStringLiteral("A")), m1, gone }, { Installed::same(owned(2, QStringLiteral("B"))) },
        {}, { owned(9, QStringLiteral("Z")) });
    const auto result = check();
    ASSERT_EQ(result->state, AssetSyncResultState::success);
    EXPECT_EQ(
        describe(result->plan->downloadCandidates), (QStringList { "M1/105 install 5", "A/101 install" }));

    // Cuts the elapsed time, which varies from run to run. The cut is at the first " : " only, so
    // a line such as "   - Aliases  : 4" keeps its own colon.
    QStringList lines;
    for (const QString& line : info->text().split(QLatin1Char('\n'))) {
        lines << line.mid(line.indexOf(QStringLiteral(" : ")) + 3);
    }
    // The figures follow from the arrangement. The catalogue holds A, M1, C and Z, so 4 aliases
    // and 4 variants. C is inactive, which leaves 2 owned aliases, but its link still counts among
    // the 3. B is the one local alias, and of the 2 downloads M1 is the one map.
    EXPECT_EQ(lines,
        (QStringList { "Fetching Orrin asset data ...", "   - Aliases  : 4", "   - Variants : 4",
            "Fetching Orrin user assigned data ...", "   U: gm", "   E: gm@example.test", "   - Aliases  : 2",
            "   - DlLinks  : 3", "Local aliases : 1", "Determining download candidates ...",
            "   - To Download : 2", "   - SRMmaps     : 1" }));

    const QStringList download = errors.capture.messagesContaining(QStringLiteral("[Download] "));
    EXPECT_EQ(download.filter(QStringLiteral("Inactive aliases: [{ APC:\"C\"")).size(), 1);
    EXPECT_EQ(
        download.filter(QStringLiteral("On Orrin, currently available owned aliases of user: 2")).size(), 1);
    EXPECT_EQ(download.filter(QStringLiteral("Existing aliases in SR database. : 1")).size(), 1);
    EXPECT_EQ(download.filter(QStringLiteral("   Number of assets to download  : 2")).size(), 1);
    EXPECT_EQ(download.filter(QStringLiteral("   Number of assets to delete    : 1")).size(), 1);
    // The list is logged as a single message, so one match is expected for both assets together.
    const QStringList toDownload
        = download.filter(QStringLiteral("   List of assets to Download    :\n  To-Download:\n"));
    ASSERT_EQ(toDownload.size(), 1);
    // M1 comes first with priority 5, and the separator followed by a second heading shows that A
    // is listed after it.
    EXPECT_TRUE(
        toDownload.at(0).contains(QStringLiteral("  - DL-Reason : DownloadReason.install\n  - Priority  : 5\n"
                                                 "  -------------------------\n  To-Download:\n")));
    EXPECT_EQ(
        download
            .filter(QStringLiteral("   List of assets to Delete       :\n  To-Delete:\n  Alias:{ APC:\"B\""))
            .size(),
        1);

    const QStringList finder = errors.capture.messagesContaining(QStringLiteral("[SRMapFinder] "));
    EXPECT_EQ(finder.filter(QStringLiteral("Count of SRMap assets found: 1 ")).size(), 1);
    EXPECT_EQ(finder.filter(QStringLiteral("New SRMap file: AliasId:5, AVID:105, Name:Alias 5")).size(), 1);
    // One map is owned and none is installed, so the counts differ, which is enough to plan the
    // maps.
    EXPECT_EQ(finder.filter(QStringLiteral("  - SRMap counter differ: true")).size(), 1);
}
