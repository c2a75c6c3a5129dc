/*
 * Hands out the key table as a function-local static, whose construction is thread-safe.
 */
#include "common/utils/sr_types.h"

namespace sonorell {

const SRJsonKeys& SRJsonKeys::instance()
{
    static const SRJsonKeys keys;
    return keys;
}

} // namespace sonorell
