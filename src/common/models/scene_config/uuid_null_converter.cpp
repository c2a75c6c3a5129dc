/*
 * Turns an optional id text into a UUID; an empty text counts as given and gets no new id.
 */
#include "common/models/scene_config/uuid_null_converter.h"

#include "common/utils/uuid_v1.h"

namespace sonorell {

UuidValue UuidNullConverter::fromJson(const std::optional<QString>& json)
{
    return UuidValue(json ? json->toLower() : createUuidV1Text());
}

} // namespace sonorell
