#pragma once

#include "common/utils/alias_tag_handling/sr_category.h"

#include <QString>

#include <variant>

namespace sonorell {

// What a tag's definition made of its value text: none, a text, an integer or a category.
using SRAliasTagValue = std::variant<std::monostate, QString, qint64, SRCategory>;

} // namespace sonorell
