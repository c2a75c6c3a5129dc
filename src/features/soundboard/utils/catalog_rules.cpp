/*
 * Reads the universe tag, display priority and name of an alias, which the header's templates use
 * to filter, sort and group catalogue rows.
 */
#include "features/soundboard/utils/catalog_rules.h"

#include "common/models/universe/universe.h"
#include "common/utils/alias_tag_handling/sr_alias_tag_getter.h"

namespace sonorell {

namespace CatalogRules {

std::optional<QString> universeTagOf(const Alias& alias)
{
    return alias.universe().tag();
}

int universeDisplayPriority(const Alias& alias)
{
    try {
        const AliasModel& model = alias.aliasModel();
        // An alias without tags gets 0 and so ranks above one that has tags but no priority, which
        // gets -99.
        if (model.tags().isEmpty()) {
            return 0;
        }
        const qint64 value = SRAliasTagGetter(model.tagItemList())
                                 .getValueAsInt(SRAliasTag::displayPriority, false, kMissingPriority);
        return static_cast<int>(value);
    } catch (...) {
        // A priority that cannot be read must never stop the sort.
        return 0;
    }
}

bool matchesSearch(const Alias& alias, const QString& searchText)
{
    // An empty search text matches every alias.
    return alias.aliasModel().name().toLower().contains(searchText.toLower());
}

QString groupHeading(const Alias& alias)
{
    return universeTagOf(alias).value_or(QString::fromLatin1(kUnknownHeading));
}

} // namespace CatalogRules

} // namespace sonorell
