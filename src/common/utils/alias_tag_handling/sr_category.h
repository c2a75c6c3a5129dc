#pragma once

#include "common/utils/enum_support.h"

#include <QList>
#include <QString>

namespace sonorell {

// The category of a preset, from its `category` tag.
SR_ENUM(SRCategory, unknown, factory, user)

// "Factory", "User"; `unknown` has no text and gives "".
QString categoryText(SRCategory category);
// The categories that a tag value can name, in order.
QList<SRCategory> namedCategories();

} // namespace sonorell
