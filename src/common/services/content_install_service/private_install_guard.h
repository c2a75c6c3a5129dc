#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/local_install_alias_model.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class IAliasRepository;
class IAliasService;
class ILocalInstallFileManager;

// The rules every private package meets before its files are stored: it brings alias documents,
// it may take over aliases (which are then deleted), and it may not reuse a public asset's
// production code without taking over that asset's alias. One guard serves the import workers
// of one service.
class PrivateInstallGuard {
public:
    static constexpr const char* kTypeName = "PrivateInstallGuard";

    PrivateInstallGuard(std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<IAliasService> aliasService,
        std::shared_ptr<ILocalInstallFileManager> localInstallFileManager);

    // The package's alias models, with the loose documents of the install folder; a package
    // without any raises an error.
    QList<LocalInstallAliasModel> readRequiredAliasModels(
        const QString& srassetFile, const QStringList& subFiles) const;
    // The alias production codes of the models, empty ones left out.
    static QSet<QString> aliasCodesOf(const QList<LocalInstallAliasModel>& models);
    // Deletes every stored alias, linked or not, that one of the models takes over, with the
    // variant, records and files only it used.
    QCoro::Task<void> deleteOverwrittenAliases(QList<LocalInstallAliasModel> models);
    // readRequiredAliasModels, then deleteOverwrittenAliases; gives the models.
    QCoro::Task<QList<LocalInstallAliasModel>> prepareBeforeStore(QString srassetFile, QStringList subFiles);
    // Refuses a private asset whose production code is that of an installed public asset whose
    // alias the package does not take over: both would claim the same production code.
    QCoro::Task<void> ensureNoSurvivingPublicAssetCollision(
        QSet<QString> aliasProductionCodes, QString assetProductionCode);

    // Every stored alias, the linked ones first: a takeover must also catch an alias whose variant
    // is gone.
    static QCoro::Task<std::vector<Alias>> linkedAndUnlinkedAliases(IAliasRepository& aliasRepository);

private:
    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<ILocalInstallFileManager> m_localInstallFileManager;
};

} // namespace sonorell
