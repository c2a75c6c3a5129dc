#pragma once

#include "common/utils/uuid_value.h"

#include <QString>

#include <optional>

namespace sonorell {

// The JSON form of a scene's id. Scenes written before they had ids come without one and get a
// fresh one when read.
class UuidNullConverter {
public:
    // The text in lower case; none gives a new lower-case version-1 UUID.
    static UuidValue fromJson(const std::optional<QString>& json);
    static QString toJson(const UuidValue& uuid) { return uuid.uuid().toLower(); }
};

} // namespace sonorell
