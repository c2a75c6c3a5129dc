/*
 * Reads alias tags from JSON and removes the double quotes in place.
 */
#include "common/models/alias/tags_converter.h"

#include <nlohmann/json.hpp>

namespace sonorell {

QStringList TagsConverter::fromJson(const JsonList& list)
{
    QStringList tags = jsonStringList(list, "tags");
    // A tag of nothing but quotes becomes empty and stays in the list.
    for (QString& tag : tags) {
        tag.remove(QLatin1Char('"'));
    }
    return tags;
}

} // namespace sonorell
