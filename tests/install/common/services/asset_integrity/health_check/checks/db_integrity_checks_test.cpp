/*
 * Stores small sets of aliases and variants, runs single database integrity checks on them and
 * compares problem ids, notes, diagnostic data and whether a problem can be fixed. Most tests are
 * tables: each row holds the input together with the verdict expected of it, and a loop builds the
 * expected notes from those flags, so input and expectation stay side by side. The variant rules
 * are called directly on a list in memory, the alias rules both through their check and directly,
 * and the rest through the checks. Notes and problems are compared in order, so the order of the
 * rows and of the store calls matters.
 */
#include "install/common/services/asset_integrity/health_check/checks/db_integrity_checks_fixture.h"

#include "common/services/asset_integrity/health_check/checks/check_library_alias.h"
#include "common/services/asset_integrity/health_check/checks/check_library_asset_variant.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"

#include <gtest/gtest.h>

using namespace sonorell;
using namespace sonorell::tests;

namespace {

using V = InstalledVariants;
using K = AssetVariantType;
using P = SRHealthProblemId;
using State = SRIHealthCheckResultState;

// The number alone identifies a variant in these tests: the same number gives the same UUID again,
// which lets an expectation name a record by the number it was made from.
QString uuid(int number)
{
    return assetUuid(1, number);
}

// A stored variant of the kind, made from a number (its UUID and back-end id) and a production code.
std::shared_ptr<const AssetVariant> variantOf(K kind, int number, const QString& code)
{
    // Maps and configurations are made without a UUID, so for them the number serves only as the
    // back-end id. A kind not listed gives null, which store() would take as an alias without
    // variant.
    switch (kind) {
    case K::local:
        return std::make_shared<const LocalAsset>(V::local(uuid(number), number, code));
    case K::sound:
        return std::make_shared<const SoundAsset>(V::sound(uuid(number), number, code));
    case K::music:
        return std::make_shared<const MusicAsset>(V::music(uuid(number), number, code));
    case K::global:
        return std::make_shared<const GlobalAsset>(V::global(uuid(number), number, code));
    case K::skin:
        return std::make_shared<const SkinAsset>(V::skin(uuid(number), number, code));
    case K::preset:
        return std::make_shared<const PresetData>(V::preset(uuid(number), number, code));
    case K::universe:
        return std::make_shared<const Universe>(V::universe(uuid(number), number, code));
    case K::srmap:
        return std::make_shared<const LocSitMusicMapAsset>(V::map(number, code));
    case K::srconfig:
        return std::make_shared<const ConfigurationAsset>(V::configuration(number, code));
    default:
        return nullptr;
    }
}

AliasModel model(const QString& code, const QString& name, QStringList tags, const QString& variantCode,
    std::optional<qint64> variantId = std::nullopt, bool isPrivate = false)
{
    // An empty code leaves the tag out altogether instead of adding one with an empty value. That
    // is how the tables below describe an alias without a code tag.
    if (!code.isEmpty()) {
        tags.prepend(QStringLiteral("aliasProductionCode=") + code);
    }
    return AliasModel({ .aliasIsPrivate = isPrivate,
        .name = name,
        .tags = std::move(tags),
        .orrinAssetVariantId = variantId,
        .assetVariantProductionCode = variantCode });
}

class DbIntegrityChecks : public DbIntegrityChecksTest {
protected:
    // Waits until the alias is written, so a check started afterwards finds it. Leaving out the
    // variant stores an unlinked alias, even if the model names a variant production code.
    void store(const AliasModel& aliasModel, std::shared_ptr<const AssetVariant> variant = nullptr)
    {
        waitForTask(aliases->create(Alias(aliasModel, std::move(variant))));
    }
    // Gives an empty string when no alias has the code, so a mistyped code shows up as a
    // difference in the compared note and not as a crash.
    QString aliasText(const QString& code)
    {
        const std::optional<Alias> alias = waitForTask(repository->getAlias(code));
        return alias ? alias->toString() : QString();
    }
    static QStringList uuidsOf(const CheckLibraryAssetVariant::Variants& variants)
    {
        QStringList uuids;
        for (const auto& variant : variants) {
            uuids << variant->id().value_or(UuidValue()).uuid();
        }
        return uuids;
    }
    static QStringList codesOf(const std::vector<AliasModel>& models)
    {
        QStringList codes;
        for (const AliasModel& found : models) {
            codes << found.aliasProductionCode();
        }
        return codes;
    }
};

TEST_F(DbIntegrityChecks, VariantRulesSelectByKindAndGiveBackWhatTheyFound)
{
    using Variants = CheckLibraryAssetVariant::Variants;
    // Every kind other than sound and preset falls through to a universe, so a new row with
    // another kind needs a branch of its own here.
    const auto emptyUuid = [](K kind) -> std::shared_ptr<const AssetVariant> {
        if (kind == K::sound) {
            return std::make_shared<const SoundAsset>(V::sound(QString(), 1, QStringLiteral("PC")));
        }
        if (kind == K::preset) {
            return std::make_shared<const PresetData>(V::preset(QString(), 1, QStringLiteral("PC")));
        }
        return std::make_shared<const Universe>(V::universe(QString(), 1, QStringLiteral("PC")));
    };
    const struct {
        std::shared_ptr<const AssetVariant> variant;
        bool noProductionCode;
        bool noUuid;
    } rows[] = {
        { variantOf(K::local, 1, ""), true, false },
        { variantOf(K::sound, 2, ""), true, false },
        { variantOf(K::global, 3, "PC"), false, false },
        { variantOf(K::music, 4, ""), true, false },
        { variantOf(K::skin, 5, ""), false, false },
        { variantOf(K::preset, 6, ""), false, false },
        { variantOf(K::universe, 7, ""), false, false },
        { variantOf(K::srmap, 8, ""), false, false },
        { variantOf(K::srconfig, 9, ""), false, false },
        { emptyUuid(K::sound), false, true },
        { emptyUuid(K::preset), false, true },
        // Meta content has no folder, so its UUID does not matter.
        { emptyUuid(K::universe), false, false },
    };
    Variants variants;
    Variants withoutCode;
    Variants withoutUuid;
    // Collects the expected variants in row order. They are shared pointers, so the comparisons
    // below ask for the very same objects in the same order, not for equal copies.
    for (const auto& row : rows) {
        variants.push_back(row.variant);
        if (row.noProductionCode) {
            withoutCode.push_back(row.variant);
        }
        if (row.noUuid) {
            withoutUuid.push_back(row.variant);
        }
    }
    const auto check = std::make_shared<SRDBIntegrityCheckAssetVariantIntegrity>(dataProvider);
    SRHealthCheckResult result(check, databaseInput());

    // Both rules add to the same result, so the order of these two calls is the order of the
    // problem ids and notes expected below.
    EXPECT_EQ(CheckLibraryAssetVariant::checkAssetVariantIdIsNull(variants, result), withoutUuid);
    EXPECT_EQ(CheckLibraryAssetVariant::checkProductionCode(variants, result), withoutCode);

    EXPECT_EQ(problemIds(result),
        (QList<P> { P::aliasesWithAssetVariantUuidIsNull, P::orrinAssetVariantProductionCodeNotSet }));
    EXPECT_EQ(notes(result),
        (QStringList { "Found null value(s) in asset variant UUIDs.", "Production code null or not set" }));
    // Rows 1, 2 and 4 are the local, sound and music variants with an empty code. Number 3 is a
    // global one that has a code, and numbers 5 to 9 have none but are of kinds the rule passes
    // over.
    EXPECT_EQ(variantUuids(*result.problems()[1]), (QStringList { uuid(1), uuid(2), uuid(4) }));
    for (const auto& problem : result.problems()) {
        EXPECT_TRUE(problem->fixProblem());
    }

    // A second result is needed because the first already holds two problems. Row index 2 is the
    // global variant with both UUID and code, so neither rule adds anything and the state stays
    // passed.
    SRHealthCheckResult clean(check, databaseInput());
    EXPECT_TRUE(CheckLibraryAssetVariant::checkProductionCode({ rows[2].variant }, clean).empty());
    EXPECT_TRUE(CheckLibraryAssetVariant::checkAssetVariantIdIsNull({ rows[2].variant }, clean).empty());
    EXPECT_EQ(clean.state(), State::passed);
}

TEST_F(DbIntegrityChecks, AliasAndMetaTagRules)
{
    const QString sea = QStringLiteral("universe=Sea");
    // One table serves two checks: the first two flags belong to the alias check and the last two
    // to the meta check. The empty name of A-NAMELESS and the empty variant code of B-NOCODE have
    // no flag and are expected by code further down.
    const struct {
        QString code;
        K kind;
        QString name;
        QStringList tags;
        QString variantCode;
        // What the alias rules (check 1) and the meta rules (check 4) say of it.
        bool noUniverseNote;
        bool noCodeNote;
        bool inMetaTypeList;
        bool inPriorityList;
    } rows[] = {
        // Without the code tag the alias production code is empty.
        { "", K::local, "Nowhere", {}, "PC-0", true, true, false, false },
        { "A-NAMELESS", K::global, "", { sea }, "PC-A", false, false, false, false },
        { "B-NOCODE", K::sound, "Rain", { sea }, "", false, false, false, false },
        { "C-SOUND", K::sound, "Wind", {}, "PC-C", true, false, false, false },
        { "D-MUSIC", K::music, "Victory", {}, "PC-D", false, false, false, false },
        { "E-SKIN", K::skin, "Default-Abo-Skin", {}, "PC-E", false, false, false, false },
        { "F-PRESET", K::preset, "Tavern", {}, "PC-F", true, false, false, false },
        { "G-LOCAL", K::local, "Forest", { sea }, "PC-G", false, false, false, false },
        { "H-UNIVERSE", K::universe, "Sea", {}, "PC-H", false, false, true, false },
        { "I-MAP", K::srmap, "Map", {}, "PC-I", false, false, true, true },
        { "J-MAP", K::srmap, "Map", { "metaType=srmap", "srmapPriority=2" }, "PC-J", false, false, false,
            false },
        { "K-CONFIG", K::srconfig, "Config", { "metaType=srconfig" }, "PC-K", false, false, false, false },
        { "L-MAP", K::srmap, "Map", { "metaType=srmap" }, "PC-L", false, false, false, true },
    };
    // Numbers start at 100 and go into both the model and its variant, so each row is linked to a
    // variant of its own and no two rows share a UUID or back-end id.
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const auto& row = rows[i];
        store(model(row.code, row.name, row.tags, row.variantCode, 100 + i),
            variantOf(row.kind, 100 + i, row.variantCode));
    }
    QStringList tagNotes;
    QStringList tagCodes;
    QString metaTypeList;
    QString priorityList;
    for (const auto& row : rows) {
        const QString text = modelText(row.code);
        const QString universeNote = row.noUniverseNote ? "No universe tag: " + text + "\n" : QString();
        if (row.noUniverseNote) {
            tagNotes << universeNote;
        }
        // The second note repeats the first, because the text for one alias grows while its tags
        // are examined. The first row lacks both tags and so gives two notes: the universe line
        // alone, then the universe line followed by the code line.
        if (row.noCodeNote) {
            tagNotes << universeNote + "No alias-production-code tag: " + text + "\n";
        }
        // An alias counts once here however many tags it lacks. The first row adds two notes but
        // one code, so the table yields four notes and three codes: the empty one, C-SOUND and
        // F-PRESET.
        if (row.noUniverseNote || row.noCodeNote) {
            tagCodes << row.code;
        }
        // Unlike the alias notes, the meta findings are joined into one text per tag. I-MAP lacks
        // both tags and stands in both lists, next to H-UNIVERSE in this one and L-MAP in the
        // other.
        metaTypeList += row.inMetaTypeList ? text + "\n" : QString();
        priorityList += row.inPriorityList ? text + "\n" : QString();
    }

    const auto aliasResult = run<SRDbIntegrityCheckAliasIntegrity>();
    const auto metaResult = run<SRDBIntegrityMeta>();

    // The rules for names and variant codes report one problem for all their aliases and come
    // first; the tag rule then adds one for each note, which makes 2 + 4 = 6 here.
    EXPECT_EQ(notes(*aliasResult),
        QStringList(
            { "Found aliases with empty names", "Found alias(es) without an asset variant production code." })
            + tagNotes);
    EXPECT_EQ(problemIds(*aliasResult),
        QList<P>({ P::aliasesWithEmptyName, P::aliasesWithAssetVariantIdIsNull })
            + QList<P>(tagNotes.size(), P::aliasTagMissing));
    EXPECT_EQ(aliasResult->problems()[0]->diagnosticData()->toString(),
        QStringLiteral("SRDiagnosticData: Alias list: Count:1, Values:(A-NAMELESS)"));
    EXPECT_EQ(aliasResult->problems()[1]->diagnosticData()->toString(),
        QStringLiteral("SRDiagnosticData: Alias list: Count:1, Values:(B-NOCODE)"));
    EXPECT_EQ(notes(*metaResult),
        (QStringList {
            "Tag srmapPriority missing.\n" + priorityList, "Tag metaType missing.\n" + metaTypeList }));
    // Two problems in all, although three aliases are concerned: one for the missing priority,
    // then one for the missing type.
    EXPECT_EQ(problemIds(*metaResult), (QList<P> { P::aliasTagMissing, P::aliasTagMissing }));
    // A missing name or tag has no automatic repair, so fixProblem() has to answer false for each
    // problem of both checks.
    for (const auto& result : { aliasResult, metaResult }) {
        EXPECT_EQ(result->state(), State::failed);
        for (const auto& problem : result->problems()) {
            EXPECT_FALSE(problem->fixProblem());
        }
    }

    // The rules give back the models they found, for checks that run them on one model.
    std::vector<AliasModel> models;
    for (const Alias& alias : waitForTask(repository->getAllAliases())) {
        models.push_back(alias.aliasModel());
    }
    // Only takes up what the rules report and is not looked at afterwards. A result needs a check
    // to belong to, so it borrows the one from the earlier run.
    SRHealthCheckResult scratch(aliasResult->check(), databaseInput());
    EXPECT_EQ(codesOf(CheckLibraryAlias::checkEmptyAliasName(models, scratch)), QStringList { "A-NAMELESS" });
    EXPECT_EQ(
        codesOf(CheckLibraryAlias::checkAssetVariantIdIsNull(models, scratch)), QStringList { "B-NOCODE" });
    EXPECT_EQ(codesOf(CheckLibraryAlias::checkAliasTags(models, scratch)), tagCodes);
}

TEST_F(DbIntegrityChecks, UnlinkedAliasesMismatchedCodesAndUnlinkedVariants)
{
    const QString sea = QStringLiteral("universe=Sea");
    // LOOSE is the one alias here that is active and has no variant. OFF differs from it by its
    // inactive state, and that alone has to keep it out of both results.
    store(model("LOOSE", "Loose", { sea }, "PC-LOOSE"));
    store(model("OFF", "Off", { sea, "state=activeFalse" }, "PC-OFF"));
    // The model says PC-A and its variant PC-B, which is the mismatch looked for. The variants
    // numbered 1 to 3 belong to aliases and so must not turn up among the unlinked ones.
    store(model("MISMATCH", "Mismatch", { sea }, "PC-A", 1), variantOf(K::local, 1, "PC-B"));
    // A variant without production code cannot be compared.
    store(model("NOCODE", "No code", { sea }, "PC-N", 2), variantOf(K::local, 2, ""));
    store(model("LINKED", "Linked", { sea }, "PC-L", 3), variantOf(K::skin, 3, "PC-L"));
    // Records no alias uses, one per kind, and a private one, which never counts.
    waitForTask(parts.skins->create(uuid(10), V::skin(uuid(10), 10, "PC")));
    // The kinds are created in the opposite order to the one the check reports, from skin with 10
    // up to music with 14. The expected list therefore cannot come about just by reading the
    // records in the order they were written.
    waitForTask(parts.sounds->create(uuid(11), V::sound(uuid(11), 11, "PC")));
    waitForTask(parts.globals->create(uuid(12), V::global(uuid(12), 12, "PC")));
    waitForTask(parts.locals->create(uuid(13), V::local(uuid(13), 13, "PC")));
    waitForTask(parts.music->create(uuid(14), V::music(uuid(14), 14, "PC")));
    waitForTask(parts.locals->create(uuid(15) + "-p", V::local(uuid(15) + "-p", std::nullopt, "PC")));

    const auto unlinkedResult = run<SRDBIntegrityHealthCheckUnlinkedAlias>();
    const auto linkingResult = run<SRDBIntegrityCheckAliasAssetVariant>();

    // These have to be assertions that stop the test, since the lines below reach into the problem
    // lists by index.
    ASSERT_EQ(problemIds(*unlinkedResult), QList<P> { P::unlinkedAlias });
    // One problem for the loose alias, one for the mismatch and then one for each of the five
    // kinds with an unused record, seven together.
    ASSERT_EQ(problemIds(*linkingResult),
        (QList<P> { P::unlinkedAlias, P::aliasesOrrinAssetVariantIdMismatch, P::assetVariantNotLinked,
            P::assetVariantNotLinked, P::assetVariantNotLinked, P::assetVariantNotLinked,
            P::assetVariantNotLinked }));
    for (const auto& result : { unlinkedResult, linkingResult }) {
        EXPECT_EQ(aliasCodes(*result->problems()[0]), QStringList { "LOOSE" });
        EXPECT_EQ(result->problems()[0]->note(), QString());
        for (const auto& problem : result->problems()) {
            EXPECT_TRUE(problem->fixProblem());
        }
    }
    EXPECT_EQ(aliasCodes(*linkingResult->problems()[1]), QStringList { "MISMATCH" });
    EXPECT_EQ(linkingResult->problems()[1]->note(),
        QStringLiteral("Found one or more aliases with aliasModel.assetVariantProductionCode != "
                       "assetVariant.orrinAssetVariantProductionCode"));
    // Kinds in the order music, location, global, sound, skin.
    QStringList notLinked;
    // Skips the two problems about aliases. Joining the rest gives 14, 13, 12, 11, 10, and the
    // private record made from 15 would show as a sixth entry.
    for (qsizetype i = 2; i < linkingResult->problems().size(); ++i) {
        notLinked << variantUuids(*linkingResult->problems()[i]);
    }
    EXPECT_EQ(notLinked, (QStringList { uuid(14), uuid(13), uuid(12), uuid(11), uuid(10) }));
}

TEST_F(DbIntegrityChecks, EveryPublicLocationNeedsMusicForEachSituation)
{
    // The flags show how situation names are grouped: "mystical" counts as suspense and "combat"
    // as action, next to the plain names. "sinister" counts for none of the three, and "Relaxed"
    // with a capital is not recognised, so LOC-D has entries in the map and still covers nothing.
    // A situation listed twice does no harm.
    const struct {
        QString code;
        QStringList situations;
        bool relaxed;
        bool suspense;
        bool action;
    } rows[] = {
        { "LOC-A", { "relaxed", "mystical", "combat" }, true, true, true },
        { "LOC-B", { "action", "suspense", "relaxed", "relaxed" }, true, true, true },
        { "LOC-C", { "relaxed", "mystical", "sinister" }, true, true, false },
        { "LOC-D", { "sinister", "Relaxed" }, false, false, false },
        // Not in the map at all.
        { "LOC-E", {}, false, false, false },
    };
    std::vector<LocSitMusicMap> mapRows;
    int number = 1;
    QString situationLines;
    for (const auto& row : rows) {
        store(model(row.code, row.code, { "universe=Sea" }, "PC-" + row.code, number),
            variantOf(K::local, number, "PC-" + row.code));
        ++number;
        for (const QString& situation : row.situations) {
            // Every entry points to the same music with the same value, so the rows differ only in
            // location and situation, which is what the check has to judge by.
            mapRows.emplace_back(row.code, situation, QStringLiteral("MUS-1"), 0.5);
        }
        // Locations that cover all three situations get no line. LOC-C, for example, ends in
        // "Relaxed:true, Suspense:true, Action:false", while LOC-A and LOC-B are left out.
        if (!(row.relaxed && row.suspense && row.action)) {
            situationLines += modelText(row.code) + ", Situations: Relaxed:"
                + (row.relaxed ? "true" : "false") + ", Suspense:" + (row.suspense ? "true" : "false")
                + ", Action:" + (row.action ? "true" : "false") + "\n";
        }
    }
    // An inactive location counts too; a private one and music do not.
    store(model("LOC-F", "Off", { "universe=Sea", "state=activeFalse" }, "PC-F", 10),
        variantOf(K::local, 10, "PC-F"));
    situationLines += modelText("LOC-F") + ", Situations: Relaxed:false, Suspense:false, Action:false\n";
    store(model("LOC-P", "Private", { "universe=Sea" }, "PC-P", std::nullopt, true),
        variantOf(K::local, 11, "PC-P"));
    store(model("MUS-1", "Music", {}, "PC-M", 12), variantOf(K::music, 12, "PC-M"));
    // The map is written in one go after all aliases exist, among them MUS-1, which its entries
    // name.
    waitForTask(locSits->bulkCreate(mapRows));

    const auto result = run<SRDBIntegrityCheckLocsits>();

    // LOC-E and LOC-F have no entry in the map and so appear under both problems. LOC-C and LOC-D
    // do have entries and appear only under the second.
    EXPECT_EQ(problemIds(*result), (QList<P> { P::locSitEntryMissing, P::locSitSituationMissing }));
    EXPECT_EQ(notes(*result),
        (QStringList { "Installed local(s) not referred to in locsits. Count:2\n" + aliasText("LOC-E") + "\n"
                + aliasText("LOC-F"),
            "Not all situations do exist for music not referred to in locsits. " + situationLines }));
    for (const auto& problem : result->problems()) {
        EXPECT_FALSE(problem->fixProblem());
    }
}

TEST_F(DbIntegrityChecks, NamesAndCodesAreUniqueWithinAUniverse)
{
    int number = 1;
    // Counts on with each call, so every alias has a variant of its own even where two share a
    // production code. The duplicates the check finds are then duplicates of the text and not of
    // the record.
    const auto add = [&](const QString& code, K kind, const QString& name, QStringList tags,
                         const QString& variantCode, bool isPrivate = false) {
        store(model(code, name, std::move(tags), variantCode, number, isPrivate),
            variantOf(kind, number, variantCode));
        ++number;
    };
    // Three aliases share name and universe but give a single problem, which names L3 and L1 and
    // leaves out L2. L4 has the same name in another universe and is no duplicate.
    add("L1", K::local, "Same", { "universe=Sea" }, "PC-L1");
    add("L2", K::local, "Same", { "universe=Sea" }, "PC-L2");
    add("L3", K::local, "Same", { "universe=Sea" }, "PC-L3");
    add("L4", K::local, "Same", { "universe=Land" }, "PC-L4");
    // Reported once and skipped.
    add("L5", K::local, "Same", {}, "PC-L5");
    // The names differ, so only the shared production code is at fault. S3 has that code too, but
    // it is private and must not appear in the note, which names S2 and S1.
    add("S1", K::sound, "Rain", { "universe=Sea" }, "PC-SHARED");
    add("S2", K::sound, "Wind", { "universe=Sea" }, "PC-SHARED");
    add("S3", K::sound, "Storm", { "universe=Sea" }, "PC-SHARED", true);
    // Two skins with the same name and the same code give no problem. They carry no universe tag
    // either, yet must not add to the reports of a missing one counted below.
    add("K1", K::skin, "Default-Abo-Skin", {}, "PC-K");
    add("K2", K::skin, "Default-Abo-Skin", {}, "PC-K");
    // Music is not looked at.
    add("M1", K::music, "Same", { "universe=Sea" }, "PC-L1");

    const auto result = run<SRDBIntegrityCheckAliasUniqueness>();

    EXPECT_EQ(problemIds(*result), (QList<P> { P::propertyNotUnique, P::propertyNotUnique }));
    EXPECT_EQ(notes(*result),
        (QStringList {
            "Non unique alias-name:\n - First: " + modelText("L3") + "\n - Second: " + modelText("L1") + "\n",
            "Non unique production-code:\n - First: " + modelText("S2") + "\n - Second: " + modelText("S1")
                + "\n" }));
    for (const auto& problem : result->problems()) {
        EXPECT_FALSE(problem->fixProblem());
    }
    const QStringList missingUniverse
        = reported.texts().filter(QStringLiteral("Tag not found: SRAliasTag.universe"));
    // The names and the codes are both checked, yet L5 may be reported only once in the whole run.
    // The index in the next line needs this count to hold.
    ASSERT_EQ(missingUniverse.size(), 1);
    EXPECT_TRUE(missingUniverse[0].contains(QStringLiteral("Same")));
}

} // namespace
