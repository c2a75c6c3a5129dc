/*
 * Adds up package sizes and writes the input and the outcome of a change detection to the download
 * log. Both log methods turn their lists into text with lines(), one entry per item, and send the
 * joined block through log() as a single message. Nothing is kept between calls.
 */
#include "common/services/download/download_helper.h"

#include "utils/logger/logger.h"

namespace sonorell {

namespace {

void log(const QString& text)
{
    Logger().info(LogModule::download, text);
}

template <typename Range, typename ToText> QString lines(const Range& items, ToText toText)
{
    // Joining puts breaks only between entries, so an empty range gives an empty string.
    QStringList result;
    for (const auto& item : items) {
        result << toText(item);
    }
    return result.join(QLatin1Char('\n'));
}

} // namespace

qint64 DownloadHelper::collectDownloadPackageSizes(const DownloadCandidates& candidates)
{
    qint64 total = 0;
    for (const auto& candidate : candidates) {
        // A candidate without a catalogue variant counts as 0 bytes, so the total can be lower
        // than what its link would deliver.
        total += candidate->size();
    }
    return total;
}

// The links are accepted but not logged; only the owned and the installed aliases appear.
void DownloadHelper::logDownloadData(const QList<AliasModel>& ownedAliases,
    const QList<AssetVariantDownloadLink>& /*links*/, const std::vector<Alias>& installedAliases)
{
    log(QStringLiteral("On Orrin, currently available owned aliases of user: ")
        + QString::number(ownedAliases.size()));
    // The leading line break puts the first entry on a line of its own, below the log prefix.
    log(QLatin1Char('\n') + lines(ownedAliases, [](const AliasModel& alias) {
        return QStringLiteral("  Owned-alias: ") + alias.toString();
    }));
    log(QStringLiteral("Existing aliases in SR database. : ") + QString::number(installedAliases.size()));
    log(QLatin1Char('\n') + lines(installedAliases, [](const Alias& alias) {
        return QStringLiteral("  In db: ") + alias.toString();
    }));
}

void DownloadHelper::logCalculatedChangeResults(
    const DownloadCandidates& candidates, qint64 totalBytes, const QList<Alias>& aliasesToDelete)
{
    log(QStringLiteral("Summary"));
    log(QStringLiteral("   Number of assets to download  : ") + QString::number(candidates.size()));
    // The total is taken from the caller and not summed again, so it has to belong to these
    // candidates.
    log(QStringLiteral("   Total download size of assets : ") + QString::number(totalBytes));
    log(QStringLiteral("   Number of assets to delete    : ") + QString::number(aliasesToDelete.size()));
    // An empty list is named as such, so that the log tells it from a list that was not written.
    if (candidates.isEmpty()) {
        log(QStringLiteral("   List of assets to Download    : Empty"));
    } else {
        log(QStringLiteral("   List of assets to Download    :\n")
            + lines(candidates, [](const std::shared_ptr<DownloadCandidate>& candidate) {
                  return QStringLiteral("  To-Download:\n  ") + candidate->toString();
              }));
    }
    if (aliasesToDelete.isEmpty()) {
        log(QStringLiteral("   List of assets to Delete       : Empty"));
    } else {
        log(QStringLiteral("   List of assets to Delete       :\n")
            + lines(aliasesToDelete,
                [](const Alias& alias) { return QStringLiteral("  To-Delete:\n  ") + alias.toString(); }));
    }
}

} // namespace sonorell
