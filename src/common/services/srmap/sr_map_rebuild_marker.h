#pragma once

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class Alias;
class IAliasDataProvider;
class IAliasRepository;

// Private map rows change the music-map table in a way only a full rebuild undoes. Marking the
// first public map's hash "dirty" makes the next content update see it changed and install it
// again, and that install rebuilds the whole table.
class SRMapRebuildMarker {
public:
    static constexpr const char* kTypeName = "SRMapRebuildMarker";

    SRMapRebuildMarker() = delete;

    // Over the linked map aliases of the data provider, stored with update.
    static QCoro::Task<void> markPublicSRMapsDirty(IAliasDataProvider& aliasDataProvider);
    // Over the repository's linked aliases with a map variant, stored with saveAlias.
    static QCoro::Task<void> markPublicSRMapsDirtyViaRepository(IAliasRepository& aliasRepository);

private:
    // The first alias, in the given order, whose map has a back-end variant id, with the mark;
    // nothing when there is none.
    static std::optional<Alias> markFirstPublicDirty(const std::vector<Alias>& mapAliases);
};

} // namespace sonorell
