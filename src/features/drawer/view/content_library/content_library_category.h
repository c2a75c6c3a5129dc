#pragma once

#include "common/models/alias/alias.h"
#include "common/models/asset_variant/asset_variant_type.h"
#include "common/models/universe/universe.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace sonorell {

// The kinds of installed content the library shows, in the order of its tiles.
enum class ContentLibraryCategory { global, local, music, presets, skins, sounds, meta };

namespace ContentLibraryCategories {

inline constexpr std::array<ContentLibraryCategory, 7> kAll { ContentLibraryCategory::global,
    ContentLibraryCategory::local, ContentLibraryCategory::music, ContentLibraryCategory::presets,
    ContentLibraryCategory::skins, ContentLibraryCategory::sounds, ContentLibraryCategory::meta };

// The value's name as code spells it ("global", "local", ...).
QString name(ContentLibraryCategory category);
QString label(ContentLibraryCategory category);
QColor color(ContentLibraryCategory category);
const std::vector<AssetVariantType>& assetTypes(ContentLibraryCategory category);
// A resource path, or none.
std::optional<QString> icon(ContentLibraryCategory category);
double iconSizeFactor(ContentLibraryCategory category);

// The kind stored with the alias's model, else its linked variant's, else `unknown`.
AssetVariantType assetTypeOf(const Alias& alias);
bool matches(ContentLibraryCategory category, const Alias& alias);
// Music is listed as one run; every other category in groups per universe.
bool groupsByUniverse(ContentLibraryCategory category);

// The shown categories: all, `meta` only in developer mode.
std::vector<ContentLibraryCategory> shown(bool developer);
// How many aliases each category matches, in the order of kAll.
std::array<int, 7> countPerCategory(const std::vector<Alias>& aliases);

// The aliases whose name holds the search text (trimmed, case ignored), sorted by name ignoring
// case.
std::vector<Alias> filterAndSort(const std::vector<Alias>& aliases, const QString& search);

// One group of the asset list.
struct UniverseGroup {
    QString name;
    int priority = 0;
    // The group of aliases without universe tag.
    bool isNoUniverse = false;
    std::vector<Alias> aliases;
};

inline constexpr const char* kNoUniverseGroup = "No Universe";

// The aliases grouped by their universe tag: a loaded universe gives its display name and
// priority, an unknown tag stands for itself with priority 0; groups by priority (highest first)
// then name ignoring case, "No Universe" last; each group's aliases by name ignoring case.
std::vector<UniverseGroup> buildGroups(
    const std::vector<Alias>& aliases, const std::vector<Universe>& universes);

} // namespace ContentLibraryCategories

} // namespace sonorell
