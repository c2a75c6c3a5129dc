#pragma once

#include "common/models/alias/alias.h"

#include <QList>

namespace sonorell {

// The aliases deleted by the last content update that deleted any; the download confirmation
// and the install summary show them.
class DeletedAssetsCache {
public:
    static constexpr const char* kTypeName = "DeletedAssetsCache";

    explicit DeletedAssetsCache(QList<Alias> aliases = {})
        : aliases(std::move(aliases))
    {
    }

    void clear() { aliases.clear(); }

    QList<Alias> aliases;
};

} // namespace sonorell
