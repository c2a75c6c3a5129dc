#pragma once

#include "common/utils/path_provider/data_storage_location.h"

#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace sonorell {

// Where the data folders are. One implementation per process, settled at start-up.
class SRIAppPathProvider {
public:
    static constexpr const char* kTypeName = "SRIAppPathProvider";

    virtual ~SRIAppPathProvider() = default;

    // The folder of `id`; `unknown` fails the contract and then throws.
    virtual QString getLocation(DataStorageLocationId id) const = 0;
    // Records a move of all data folders into `addSonorellToPath(target)` for the next start.
    virtual QCoro::Task<void> storeRelocationInformation(QString target) = 0;

    struct SonorellPath {
        std::optional<QString> directory;
        std::optional<QString> pathAsString;
    };
    // `pathAsString` when given, else `directory`, with "Sonorell" appended as a further component
    // unless the last component is exactly "Sonorell" already.
    static QString addSonorellToPath(const SonorellPath& path);
};

} // namespace sonorell
