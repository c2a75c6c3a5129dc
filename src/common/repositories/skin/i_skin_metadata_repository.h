#pragma once

#include "common/entities/skin.h"
#include "common/repositories/reactive.h"

#include <QString>

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

using SkinList = std::vector<Skin>;

// The installed skins: one per alias linked to a skin asset whose folder holds a background.
class ISkinMetadataRepository : public Reactive<SkinList> {
public:
    static constexpr const char* kTypeName = "ISkinMetadataRepository";

    // Builds the list anew and gives the kept list; it is not published. Never fails: a skin that
    // cannot be loaded is reported and left out, a failed read reported and an empty list given.
    virtual QCoro::Task<std::shared_ptr<const SkinList>> loadSkins() = 0;
    virtual std::shared_ptr<const SkinList> skins() const = 0;
    // The absolute path of a file or folder below the installed-content folder; nothing is read.
    // UnsafePathException for a path that would leave it.
    virtual QString loadExternalFile(const QString& relativePath) const = 0;
};

} // namespace sonorell
