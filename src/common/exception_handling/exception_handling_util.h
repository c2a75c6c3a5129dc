#pragma once

#include "common/utils/util.h"

namespace sonorell {

class SRExceptionHandlingUtil {
public:
    // A line feed, then the map as Util::formatMapAsText lists it.
    static QString formatMapAsText(const OrderedTextMap& map)
    {
        return QLatin1Char('\n') + Util::formatMapAsText(map);
    }
};

} // namespace sonorell
