/*
 * Holds the one process-wide table of built-in lookups, created on first use.
 */
#include "utils/instance_cache/instance_cache.h"

namespace sonorell {

std::map<std::type_index, SRInstanceCache::Lookup>& SRInstanceCache::registry()
{
    static std::map<std::type_index, Lookup> lookups;
    return lookups;
}

} // namespace sonorell
