/*
 * Keeps the fixed table of the library's categories and the functions that count, filter, sort and
 * group aliases with it. The small accessors each read one row through lookOf, while matches and
 * countPerCategory compare the kind found by assetTypeOf with a row's list of types. filterAndSort
 * and buildGroups read their input by const reference and return copies, so the caller's lists
 * keep their order. Apart from the constant table, nothing is kept between calls.
 */
#include "features/drawer/view/content_library/content_library_category.h"

#include "features/drawer/utils/universe_tiles.h"

#include <QHash>

#include <algorithm>

namespace sonorell::ContentLibraryCategories {

namespace {

// One row of the table. A null `icon` marks a category without a picture, and `types` may hold
// several kinds, as the row for `meta` does.
struct Look {
    const char* name;
    const char* label;
    QRgb color;
    std::vector<AssetVariantType> types;
    const char* icon;
    double iconSizeFactor;
};

const Look& lookOf(ContentLibraryCategory category)
{
    // Rows are found by the enum's numeric value, so they must stand in the order of the
    // enumerators: `music` has the value 2 and reads the third row. Being static, the table
    // outlives the call, which lets assetTypes hand out a reference into it.
    static const std::array<Look, 7> looks { {
        { "global", "Globals", 0xFF3F7FCB, { AssetVariantType::global },
            ":/assets/images/content library icons/globals_icon.PNG", 1.0 },
        { "local", "Locations", 0xFF2F9A62, { AssetVariantType::local },
            ":/assets/images/content library icons/locations_icon.png", 1.0 },
        { "music", "Music", 0xFF8E4FB0, { AssetVariantType::music },
            ":/assets/images/content library icons/music_icon.PNG", 0.9 },
        { "presets", "Presets", 0xFFD9782B, { AssetVariantType::preset },
            ":/assets/images/content library icons/presets_icon.PNG", 0.9 },
        { "skins", "Skins", 0xFFC9416F, { AssetVariantType::skin },
            ":/assets/images/content library icons/skins_icon.PNG", 0.9 },
        { "sounds", "Sounds", 0xFFB8901C, { AssetVariantType::sound },
            ":/assets/images/content library icons/sounds_icon.png", 1.0 },
        { "meta", "Meta", 0xFF587384,
            { AssetVariantType::meta, AssetVariantType::srmap, AssetVariantType::srconfig,
                AssetVariantType::universe },
            nullptr, 1.0 },
    } };
    // `at` checks the range, so a value cast from outside the enum throws instead of reading past
    // the table.
    return looks.at(static_cast<std::size_t>(category));
}

// Names that differ only in case compare as 0, so neither is less and a stable sort leaves them in
// their incoming order.
bool nameLess(const Alias& a, const Alias& b)
{
    return a.aliasModel().name().compare(b.aliasModel().name(), Qt::CaseInsensitive) < 0;
}

} // namespace

QString name(ContentLibraryCategory category)
{
    return QString::fromLatin1(lookOf(category).name);
}

QString label(ContentLibraryCategory category)
{
    return QString::fromLatin1(lookOf(category).label);
}

QColor color(ContentLibraryCategory category)
{
    // fromRgba takes the alpha from the top byte, so each row needs its leading FF to be opaque.
    return QColor::fromRgba(lookOf(category).color);
}

const std::vector<AssetVariantType>& assetTypes(ContentLibraryCategory category)
{
    return lookOf(category).types;
}

std::optional<QString> icon(ContentLibraryCategory category)
{
    const char* path = lookOf(category).icon;
    return path ? std::optional<QString>(QString::fromUtf8(path)) : std::nullopt;
}

double iconSizeFactor(ContentLibraryCategory category)
{
    return lookOf(category).iconSizeFactor;
}

AssetVariantType assetTypeOf(const Alias& alias)
{
    // The stored kind wins even where the linked variant would report another one.
    if (const std::optional<AssetVariantType>& stored = alias.aliasModel().assetType()) {
        return *stored;
    }
    if (alias.assetVariant()) {
        return alias.assetVariant()->getAssetVariantType();
    }
    // No row of the table lists `unknown`, so such an alias matches no category and adds to no
    // count.
    return AssetVariantType::unknown;
}

bool matches(ContentLibraryCategory category, const Alias& alias)
{
    const std::vector<AssetVariantType>& types = assetTypes(category);
    return std::find(types.begin(), types.end(), assetTypeOf(alias)) != types.end();
}

bool groupsByUniverse(ContentLibraryCategory category)
{
    return category != ContentLibraryCategory::music;
}

std::vector<ContentLibraryCategory> shown(bool developer)
{
    std::vector<ContentLibraryCategory> categories;
    for (ContentLibraryCategory category : kAll) {
        if (category != ContentLibraryCategory::meta || developer) {
            // The order of kAll is kept, so leaving out `meta` moves no other category.
            categories.push_back(category);
        }
    }
    return categories;
}

std::array<int, 7> countPerCategory(const std::vector<Alias>& aliases)
{
    std::array<int, 7> counts {};
    for (const Alias& alias : aliases) {
        const AssetVariantType type = assetTypeOf(alias);
        for (std::size_t i = 0; i < kAll.size(); ++i) {
            const std::vector<AssetVariantType>& types = assetTypes(kAll[i]);
            if (std::find(types.begin(), types.end(), type) != types.end()) {
                // No kind stands in two rows, so an alias raises at most one count: an `srmap`
                // alias adds to index 6 alone. As kAll follows the enum, the index is also the
                // category's numeric value.
                ++counts[i];
            }
        }
    }
    return counts;
}

std::vector<Alias> filterAndSort(const std::vector<Alias>& aliases, const QString& search)
{
    // A blank search becomes an empty needle, which each name contains, so the whole list is kept.
    const QString needle = search.trimmed().toLower();
    std::vector<Alias> kept;
    for (const Alias& alias : aliases) {
        if (alias.aliasModel().name().toLower().contains(needle)) {
            kept.push_back(alias);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), nameLess);
    return kept;
}

std::vector<UniverseGroup> buildGroups(
    const std::vector<Alias>& aliases, const std::vector<Universe>& universes)
{
    // Holds pointers into `universes`, good for this call only. Where two universes share a tag,
    // the first one is used.
    QHash<QString, const Universe*> loaded;
    for (const Universe& universe : universes) {
        if (universe.tag() && !loaded.contains(*universe.tag())) {
            loaded.insert(*universe.tag(), &universe);
        }
    }
    std::vector<UniverseGroup> groups;
    QHash<QString, std::size_t> byTag;
    // Groups are remembered by index, because a growing vector may move its elements and leave
    // pointers dangling.
    std::optional<std::size_t> noUniverse;
    for (const Alias& alias : aliases) {
        const std::optional<QString> tag = alias.universe().tag();
        if (!tag) {
            if (!noUniverse) {
                noUniverse = groups.size();
                groups.push_back({ QString::fromLatin1(kNoUniverseGroup), 0, true, {} });
            }
            groups[*noUniverse].aliases.push_back(alias);
            continue;
        }
        auto found = byTag.constFind(*tag);
        if (found == byTag.constEnd()) {
            const Universe* universe = loaded.value(*tag, nullptr);
            UniverseGroup group;
            group.name = universe ? universe->defaultDisplayName().value_or(*tag) : *tag;
            group.priority = universe ? UniverseTiles::universeDisplayPriority(*universe) : 0;
            // The size before the push is the index the new group will get, so the insert has to
            // come first.
            found = byTag.insert(*tag, groups.size());
            groups.push_back(std::move(group));
        }
        groups[*found].aliases.push_back(alias);
    }
    // Sorting has to wait until all aliases are placed, since the indices kept in byTag and
    // noUniverse are wrong once the groups move.
    std::stable_sort(groups.begin(), groups.end(), [](const UniverseGroup& a, const UniverseGroup& b) {
        if (a.isNoUniverse != b.isNoUniverse) {
            // The flags differ here, so this is true just when `a` is the ordinary group, which
            // puts it first whatever the priorities are.
            return b.isNoUniverse;
        }
        if (a.priority != b.priority) {
            return a.priority > b.priority;
        }
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    for (UniverseGroup& group : groups) {
        std::stable_sort(group.aliases.begin(), group.aliases.end(), nameLess);
    }
    return groups;
}

} // namespace sonorell::ContentLibraryCategories
