/*
 * Reduces the map entries to the one map file that wins each location and situation pair. Both
 * input lists are grouped by pair key, the groups are walked public pairs first, and the winning
 * entries are copied into the result. Until that copy everything works on pointers into the input
 * lists, so the lists must stay alive and unchanged for the whole merge.
 */
#include "common/models/locsit_music_map/locsit_music_map_merger.h"

#include "common/constants/app_switches.h"
#include "common/utils/util.h"
#include "utils/logger/logger.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace sonorell {

namespace {

using Group = QList<const LocSitMusicMap*>;

// Groups in the order of their first entry; entries keep their order within a group.
struct Grouping {
    QStringList keys;
    QHash<QString, Group> groups;

    // Stores the address of each entry, not a copy, so the list passed in must outlive the
    // grouping and must not be changed meanwhile.
    explicit Grouping(const QList<LocSitMusicMap>& entries)
    {
        for (const LocSitMusicMap& entry : entries) {
            const QString key = entry.pairKey();
            auto it = groups.find(key);
            if (it == groups.end()) {
                keys.append(key);
                it = groups.insert(key, Group());
            }
            it->append(&entry);
        }
    }

    // A pair this side does not cover gives an empty group, which merge() takes as the sign to use
    // the other side.
    Group group(const QString& key) const { return groups.value(key); }
};

// The entries of the one map file that wins the pair: the highest priority, and among equal
// priorities the variant name that comes first in character-code order.
Group keptByPriority(const Group& group)
{
    // An empty group must return here, because max_element would yield the end iterator and the
    // dereference below would be invalid.
    if (group.size() <= 1) {
        return group;
    }
    // A missing priority compares lower than any number, so it wins only when no entry of the
    // group has one.
    const auto highest = (*std::max_element(group.begin(), group.end(), [](const auto* a, const auto* b) {
        return a->priority() < b->priority();
    }))->priority();
    Group kept;
    for (const LocSitMusicMap* entry : group) {
        if (entry->priority() == highest) {
            kept.append(entry);
        }
    }
    // Priorities 10 for "b", 10 for "a", 10 for "a" and 5 for "c" leave b, a, a after the filter
    // and a, a, b after the sort, so both "a" entries are kept. The stable sort preserves their
    // order within the file. An entry without a variant name sorts before any text.
    std::stable_sort(kept.begin(), kept.end(),
        [](const auto* a, const auto* b) { return a->variantName() < b->variantName(); });
    const auto winner = kept.first()->variantName();
    kept.removeIf([&winner](const LocSitMusicMap* entry) { return entry->variantName() != winner; });
    return kept;
}

QString nullableText(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

// Expects a kept group with at least one entry, since it reads the first one. Entries are told
// apart by address, so an entry equal in value to a kept one is still listed as replaced, and a
// variant that lost two entries appears twice.
void logReplaced(const QString& key, const Group& kept, const Group& privateGroup, const Group& publicGroup)
{
    QStringList replaced;
    for (const Group* group : { &privateGroup, &publicGroup }) {
        for (const LocSitMusicMap* entry : *group) {
            if (!kept.contains(entry)) {
                replaced.append(nullableText(entry->variantName()) + QStringLiteral(" (prio=")
                    + (entry->priority() ? QString::number(*entry->priority()) : QStringLiteral("null"))
                    + QLatin1Char(')'));
            }
        }
    }
    if (replaced.isEmpty()) {
        return;
    }
    Logger().info(LogModule::installer,
        QStringLiteral("SRMap entry replaced for [") + key + QStringLiteral("] -> kept: ")
            + kept.first()->variantName().value_or(QStringLiteral("unknown"))
            + QStringLiteral(", replaced: [") + replaced.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

} // namespace

QList<LocSitMusicMap> LocSitMusicMapMerger::merge(
    const QList<LocSitMusicMap>& privateEntries, const QList<LocSitMusicMap>& publicEntries) const
{
    // A static empty list lets the pointer below switch between the two sources without copying
    // the entries.
    static const QList<LocSitMusicMap> kNone;
    const QList<LocSitMusicMap>* privates = &privateEntries;
    if (!appSwitches().preferPrivateAssets && !privateEntries.isEmpty()) {
        Logger().info(LogModule::installer,
            QStringLiteral("Prefer Private Assets is off - ignoring %1 private srmap entries")
                .arg(privateEntries.size()));
        privates = &kNone;
    }

    const Grouping publicGroups(publicEntries);
    const Grouping privateGroups(*privates);
    // Public keys come first, followed by the pairs only private maps cover: public A, B and
    // private B, C give A, B, C. This fixes the order of the result.
    QStringList keys = publicGroups.keys;
    for (const QString& key : privateGroups.keys) {
        if (!publicGroups.groups.contains(key)) {
            keys.append(key);
        }
    }

    const bool developer = Util::isDeveloper();
    QList<LocSitMusicMap> result;
    result.reserve(publicEntries.size() + privates->size());
    for (const QString& key : keys) {
        const Group privateGroup = privateGroups.group(key);
        const Group publicGroup = publicGroups.group(key);
        // A single private entry is enough to set aside the whole public group of the pair;
        // priorities are compared only within the chosen side. Each key comes from one of the
        // groupings, so the chosen group is never empty.
        const Group kept = keptByPriority(privateGroup.isEmpty() ? publicGroup : privateGroup);
        // With one entry in total nothing can have been replaced. Private entries ignored because
        // of the switch are in neither group and are not reported here.
        if (developer && privateGroup.size() + publicGroup.size() > 1) {
            logReplaced(key, kept, privateGroup, publicGroup);
        }
        for (const LocSitMusicMap* entry : kept) {
            result.append(*entry);
        }
    }

    Logger().info(LogModule::installer, QStringLiteral("Merged srmap entries."));
    Logger().info(LogModule::installer,
        QStringLiteral("  Public entries from all srmap files : %1").arg(publicEntries.size()));
    // Counts the entries that took part, so it shows 0 when the switch has turned the private ones
    // away.
    Logger().info(LogModule::installer,
        QStringLiteral("  Private entries (local installs)    : %1").arg(privates->size()));
    Logger().info(
        LogModule::installer, QStringLiteral("  Sorted by LocSit combination        : %1").arg(keys.size()));
    Logger().info(LogModule::installer,
        QStringLiteral("  Final merged entries                : %1").arg(result.size()));
    return result;
}

} // namespace sonorell
