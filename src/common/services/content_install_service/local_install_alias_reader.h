#pragma once

#include "common/models/alias/local_install_alias_model.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sonorell {

// Reads the alias documents (.sralias) that say which aliases point at a private package's asset:
// those inside the package and the loose ones below the install folder that name the package's
// production code. A broken document raises an error naming its path.
class LocalInstallAliasReader {
public:
    static constexpr const char* kTypeName = "LocalInstallAliasReader";

    LocalInstallAliasReader() = delete;

    // The package's documents in sub-file order, then the matching loose ones in the given order;
    // one model per alias production code, a later one replacing an earlier one in its place.
    // Every loose document is validated before its production code is compared.
    static QList<LocalInstallAliasModel> read(
        const QString& srassetFile, const QStringList& subFiles, const QStringList& looseSRaliasFiles);

    // The .sralias files at any depth below the folder, sorted, without following links; none when
    // the folder is missing.
    static QStringList collectLooseSRaliasFiles(const QString& folder);
};

} // namespace sonorell
