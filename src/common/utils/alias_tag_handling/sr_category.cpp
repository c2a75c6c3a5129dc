/*
 * Maps categories to their texts and lists the nameable ones; a new enum value needs adding to
 * both functions to take part.
 */
#include "common/utils/alias_tag_handling/sr_category.h"

namespace sonorell {

QString categoryText(SRCategory category)
{
    switch (category) {
    case SRCategory::factory:
        return QStringLiteral("Factory");
    case SRCategory::user:
        return QStringLiteral("User");
    case SRCategory::unknown:
        break;
    }
    return QString();
}

QList<SRCategory> namedCategories()
{
    return { SRCategory::factory, SRCategory::user };
}

} // namespace sonorell
