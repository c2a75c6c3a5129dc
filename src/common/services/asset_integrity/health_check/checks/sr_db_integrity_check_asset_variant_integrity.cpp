/*
 * Checks asset variants in two ways: the records of those that aliases point at, and the files on
 * disk of the variants of five kinds. For the files, each kind is loaded in turn, and each
 * variant's folder is listed and compared with the descriptions that apply to its kind. The
 * findings of one kind become a single problem, whose text has one line per finding and whose data
 * lists the aliases using the affected variants. The aliases are loaded first because both parts
 * need them.
 */
#include "common/services/asset_integrity/health_check/checks/sr_db_integrity_check_asset_variant_integrity.h"

#include "common/exception_handling/exceptions/file_exceptions.h"
#include "common/services/asset_integrity/health_check/checks/check_library_asset_variant.h"
#include "common/services/asset_integrity/health_check/sr_diagnostic_data.h"
#include "common/services/asset_integrity/health_check/sr_health_check_result.h"
#include "common/services/asset_integrity/health_check/sr_health_problem.h"
#include "common/utils/private_assets.h"
#include "common/utils/safe_path.h"
#include "common/utils/util.h"
#include "core/global_data/global_data.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace sonorell {

namespace {

using Variants = CheckLibraryAssetVariant::Variants;

// Shipped with the program, so it has no folder in the content folder.
const QString kDefaultSkinUuid = QStringLiteral("bb9b0ee8-c9b5-4f60-8240-760b2d0e2cf6");

// Long lists give the event loop a turn before every this many variants.
constexpr int kVariantsPerYield = 25;

// A file every variant of some kinds must have exactly once.
struct FileDescription {
    // Searched for anywhere in the file name, as hasMatch() does not ask for a full match. That is
    // why `\.mp3` finds "theme.mp3" without a leading `.*`.
    QRegularExpression pattern;
    int minCount = 1;
    int maxCount = 1;
    QList<AssetVariantType> kinds;

    // The whole pattern text is lower-cased, escapes included, so a pattern must not use one whose
    // meaning depends on case, such as `\D` or `\S`.
    FileDescription(const QString& patternText, QList<AssetVariantType> appliesTo)
        : pattern(patternText.toLower())
        , kinds(std::move(appliesTo))
    {
    }
};

const std::vector<FileDescription>& fileDescriptions()
{
    using K = AssetVariantType;
    // Local and sound variants are held to three rows, music and global ones to two, skins to one.
    // The list is built on the first call and shared afterwards.
    static const std::vector<FileDescription> descriptions {
        { QStringLiteral(".*\\.kesamodel"), { K::local, K::music, K::sound, K::global } },
        { QStringLiteral(".*\\.kesabank"), { K::local, K::music, K::sound, K::global } },
        { QStringLiteral("background\\.png"), { K::skin } },
        { QStringLiteral("\\.mp3"), { K::local, K::sound } },
    };
    return descriptions;
}

// What the file check found, one description per variant entry (a variant may repeat).
struct ProblemData {
    QStringList descriptions;
    Variants variants;

    // Appends to both lists together, so they keep the same length.
    void add(QString description, const std::shared_ptr<const AssetVariant>& variant)
    {
        descriptions << std::move(description);
        variants.push_back(variant);
    }
    bool isEmpty() const { return descriptions.isEmpty() || variants.empty(); }
    QString getProblemDesc() const { return descriptions.join(QLatin1Char('\n')); }
};

// Names a variant in the problem texts. One without back-end id and production code reads
// "AVID:private, PC:null, UUID:" followed by its UUID.
QString assetText(const AssetVariant& variant)
{
    const std::optional<qint64> backendId = variant.orrinAssetVariantId();
    const std::optional<UuidValue> uuid = variant.id();
    return QStringLiteral("AVID:") + (backendId ? QString::number(*backendId) : QStringLiteral("private"))
        + QStringLiteral(", PC:") + variant.orrinAssetVariantProductionCode().value_or(QStringLiteral("null"))
        + QStringLiteral(", UUID:") + (uuid ? uuid->uuid() : QStringLiteral("null"));
}

// The variant's folder inside the content folder, private ones below "private". A stored UUID
// that is no plain asset id, or a folder that resolves to a place outside, has no folder: nothing
// outside the content folder is ever listed.
std::optional<QString> folderOf(const AssetVariant& variant, const QString& contentPath)
{
    const std::optional<UuidValue> uuid = variant.id();
    if (!uuid || !SafePath::isAssetId(uuid->uuid())) {
        return std::nullopt;
    }
    // A missing back-end id is what marks a variant as private, and it decides which directory is
    // looked up.
    const bool isPrivate = !variant.orrinAssetVariantId().has_value();
    try {
        return SafePath::resolveInside(contentPath, PrivateAssets::assetDirectory(uuid->uuid(), isPrivate));
    } catch (const UnsafePathException&) {
        // Without a content folder every variant would look missing: that is no finding.
        if (contentPath.isEmpty()) {
            // The exception passes through checkFolder and checkFiles and comes out of the task of
            // check(), so the run ends without a result instead of with a long list of missing
            // folders.
            throw;
        }
        return std::nullopt;
    }
}

void checkFolder(
    const std::shared_ptr<const AssetVariant>& variant, const QString& contentPath, ProblemData& data)
{
    const QString asset = assetText(*variant);
    const std::optional<QString> folder = folderOf(*variant, contentPath);
    // A missing folder gives one finding and ends the work on this variant, so its files are not
    // reported as well.
    if (!folder || !QFileInfo(*folder).isDir()) {
        data.add(QStringLiteral("Asset folder does not exist. Asset: ") + asset, variant);
        return;
    }
    // Hidden and system entries are listed too, and so are subfolders: a match is decided by name
    // alone.
    const QFileInfoList entries = QDir(*folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    bool anyFailed = false;
    QFileInfoList matched;
    for (const FileDescription& description : fileDescriptions()) {
        if (!description.kinds.contains(variant->getAssetVariantType())) {
            continue;
        }
        QFileInfoList matches;
        for (const QFileInfo& entry : entries) {
            if (description.pattern.match(entry.fileName()).hasMatch()) {
                matches << entry;
            }
        }
        // With both limits at 1, no match is too few, two are too many, and exactly one goes on to
        // the size check.
        const auto count = QString::number(matches.size());
        if (matches.size() < description.minCount) {
            anyFailed = true;
            data.add(QStringLiteral("Too few occurrences. Expected at least:")
                    + QString::number(description.minCount) + QStringLiteral(", Found:") + count
                    + QStringLiteral(". Asset: ") + asset,
                variant);
        } else if (matches.size() > description.maxCount) {
            anyFailed = true;
            data.add(QStringLiteral("Too much occurrences. Expected at most:")
                    + QString::number(description.maxCount) + QStringLiteral(", Found:") + count
                    + QStringLiteral(". Asset: ") + asset,
                variant);
        } else {
            matched << matches;
        }
    }
    // Sizes are looked at only when every count was right, so a variant gets findings about counts
    // or about sizes, never both.
    if (anyFailed) {
        return;
    }
    // std::as_const keeps the loop from detaching the implicitly shared list.
    for (const QFileInfo& entry : std::as_const(matched)) {
        if (entry.size() == 0) {
            data.add(QStringLiteral("File has zero size: ") + entry.filePath() + QStringLiteral(", Asset: ")
                    + asset,
                variant);
        }
    }
}

// Both parameters are taken by value because the coroutine can be suspended: the copies live in
// its frame, while references could outlast what they refer to.
QCoro::Task<ProblemData> checkFiles(Variants variants, QString contentPath)
{
    ProblemData data;
    int number = 0;
    for (const std::shared_ptr<const AssetVariant>& variant : variants) {
        // The counter is raised before the test, so the pauses come before the 25th, 50th and 75th
        // variant, and a list of up to 24 runs without one.
        if (++number % kVariantsPerYield == 0) {
            co_await Util::delayOneEventLoopIteration();
        }
        checkFolder(variant, contentPath, data);
    }
    co_return data;
}

// The aliases using the problem variants, each once, in the order of the variants.
std::vector<Alias> aliasesOf(const Variants& problemVariants, const std::vector<Alias>& aliases)
{
    std::vector<Alias> found;
    // Entries are told apart by their address in `aliases`, which stays valid because that vector
    // does not change during the call.
    std::vector<const Alias*> taken;
    for (const std::shared_ptr<const AssetVariant>& variant : problemVariants) {
        const std::optional<UuidValue> uuid = variant->id();
        for (const Alias& alias : aliases) {
            // A variant with two findings comes up twice in `problemVariants`; without this test
            // its aliases would be listed twice.
            if (std::find(taken.cbegin(), taken.cend(), &alias) != taken.cend()) {
                continue;
            }
            // `uuid` is tested first because two empty optionals compare equal: a problem variant
            // without UUID would otherwise match every alias whose variant has none either.
            if (uuid && alias.assetVariant() && alias.assetVariant()->id() == uuid) {
                taken.push_back(&alias);
                found.push_back(alias);
            }
        }
    }
    return found;
}

} // namespace

SRDBIntegrityCheckAssetVariantIntegrity::SRDBIntegrityCheckAssetVariantIntegrity(
    std::shared_ptr<SRIHealthCheckDataProvider> dataProvider)
    : SRHealthCheckBase(SRIHealthCheckType::databaseIntegrityCheck,
        QStringLiteral("Checks the asset variant integrity"),
        { HealthCheckEntityType::local, HealthCheckEntityType::global, HealthCheckEntityType::music,
            HealthCheckEntityType::sound },
        dataProvider, HealthCheckInstanceType::dbIntegrityCheckAssetVariantIntegrity)
    , m_helper(dataProvider)
{
}

QCoro::Task<std::shared_ptr<SRIHealthCheckResult>> SRDBIntegrityCheckAssetVariantIntegrity::check(
    std::shared_ptr<const SRHealthCheckInput> input)
{
    auto result = std::make_shared<SRHealthCheckResult>(shared_from_this(), std::move(input));
    const std::vector<Alias> aliases = co_await m_helper.getAllAliases();
    // Holds one entry per alias with a variant, so a variant used by two aliases is in it twice.
    Variants linked;
    for (const Alias& alias : aliases) {
        if (alias.assetVariant()) {
            linked.push_back(alias.assetVariant());
        }
    }
    CheckLibraryAssetVariant::checkAssetVariantIdIsNull(linked, *result);
    CheckLibraryAssetVariant::checkProductionCode(linked, *result);

    const QString contentPath = GlobalData::instance().filePaths.contentPath;
    using K = AssetVariantType;
    for (const K kind : { K::local, K::sound, K::music, K::global, K::skin }) {
        Variants variants = co_await m_helper.getAllAssetVariants(kind);
        // Has to happen before the file check, which would otherwise report the missing folder as
        // a problem.
        std::erase_if(variants, [](const std::shared_ptr<const AssetVariant>& variant) {
            return variant->getAssetVariantType() == AssetVariantType::skin
                && variant->id() == UuidValue(kDefaultSkinUuid);
        });
        const ProblemData data = co_await checkFiles(std::move(variants), contentPath);
        if (!data.isEmpty()) {
            // The alias list can be empty, since a variant with a finding need not be used by an
            // alias. The text still names the variant.
            result->failed(SRHealthProblem::create(SRHealthProblemId::assetVariantFileProblem,
                std::make_shared<SRDiagnosticDataAliasList>(aliasesOf(data.variants, aliases)),
                data.getProblemDesc(), true));
        }
    }
    co_return result;
}

} // namespace sonorell
