#pragma once

#include "common/models/alias/alias.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace sonorell {

// The ordering, filtering and grouping rules that the slot edit catalogues, the sound list and
// the music list share. All of them work on copies and compare texts by UTF-16 code units.
namespace CatalogRules {

// The heading of a group whose aliases carry no universe tag.
inline constexpr const char* kUnknownHeading = "Unknown";
// The display priority of a universe tag that is missing or not an integer.
inline constexpr int kMissingPriority = -99;

std::optional<QString> universeTagOf(const Alias& alias);
// The alias's "displayPriority" tag as an integer; -99 when it is missing or not an integer, 0
// when the alias has no tags at all or they cannot be read.
int universeDisplayPriority(const Alias& alias);
// The alias's name, lower-cased, contains the search text, lower-cased. The comment is never
// searched.
bool matchesSearch(const Alias& alias, const QString& searchText);
// The universe tag, or "Unknown".
QString groupHeading(const Alias& alias);

// Name ascending, case-sensitive; equal names keep their order.
template <typename A> std::vector<A> sortedByName(std::vector<A> aliases)
{
    std::stable_sort(aliases.begin(), aliases.end(),
        [](const A& a, const A& b) { return a.aliasModel().name() < b.aliasModel().name(); });
    return aliases;
}

// The rows a catalogue shows of its name-ordered aliases: with includeOtherUniverses off only
// the selected universe's (an alias without a tag belongs to none), then the search; with it on,
// ordered into universe groups: the selected universe first, then the higher display priority,
// the tag (a missing one as ""), the name.
template <typename A>
std::vector<A> displayedRows(const std::vector<A>& byName, const std::optional<QString>& selectedTag,
    const QString& searchText, bool includeOtherUniverses)
{
    std::vector<A> rows;
    for (const A& alias : byName) {
        if (!includeOtherUniverses && universeTagOf(alias) != selectedTag) {
            continue;
        }
        if (matchesSearch(alias, searchText)) {
            rows.push_back(alias);
        }
    }
    if (!includeOtherUniverses) {
        return rows;
    }
    struct Keyed {
        bool own;
        int priority;
        QString tag;
        std::size_t index;
    };
    std::vector<Keyed> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<QString> tag = universeTagOf(rows[i]);
        keys.push_back({ tag == selectedTag, universeDisplayPriority(rows[i]), tag.value_or(QString()), i });
    }
    std::stable_sort(keys.begin(), keys.end(), [&rows](const Keyed& a, const Keyed& b) {
        if (a.own != b.own) {
            return a.own;
        }
        if (a.priority != b.priority) {
            return a.priority > b.priority;
        }
        if (a.tag != b.tag) {
            return a.tag < b.tag;
        }
        return rows[a.index].aliasModel().name() < rows[b.index].aliasModel().name();
    });
    std::vector<A> grouped;
    grouped.reserve(rows.size());
    for (const Keyed& key : keys) {
        grouped.push_back(rows[key.index]);
    }
    return grouped;
}

// Whether row i opens a group: the first row, or one whose universe tag differs from the row above.
template <typename A> bool startsGroup(const std::vector<A>& rows, std::size_t i)
{
    return i == 0 || universeTagOf(rows[i]) != universeTagOf(rows[i - 1]);
}

// The position in the name-ordered catalogue of the first alias with the production code; -1
// when there is none.
template <typename A> int catalogueIndexOf(const std::vector<A>& byName, const QString& productionCode)
{
    for (std::size_t i = 0; i < byName.size(); ++i) {
        if (byName[i].aliasModel().aliasProductionCode() == productionCode) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The music list: aliases without a universe tag or of the selected universe that match the
// search, by lower-cased name.
template <typename A>
std::vector<A> musicRows(
    std::vector<A> aliases, const std::optional<QString>& selectedTag, const QString& searchText)
{
    std::vector<A> rows;
    for (const A& alias : aliases) {
        const std::optional<QString> tag = universeTagOf(alias);
        if ((!tag || tag == selectedTag) && matchesSearch(alias, searchText)) {
            rows.push_back(alias);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const A& a, const A& b) {
        return a.aliasModel().name().toLower() < b.aliasModel().name().toLower();
    });
    return rows;
}

} // namespace CatalogRules

} // namespace sonorell
