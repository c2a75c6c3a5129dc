#pragma once

#include "common/models/alias/alias.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The installed aliases as the content sync and the account changes see them.
class IAliasService {
public:
    static constexpr const char* kTypeName = "IAliasService";

    virtual ~IAliasService() = default;

    // Every alias of the alias repository with its linked variant.
    virtual QCoro::Task<QList<Alias>> getAllAliases() = 0;
    // The aliases with these production codes in one go, then the variants (and their files) that
    // no remaining alias uses.
    virtual QCoro::Task<void> bulkDeleteAliases(QList<QString> aliasProductionCodes) = 0;
    // Every private alias with its files and records: private content belongs to one account.
    virtual QCoro::Task<void> deleteAllPrivateAliases() = 0;
};

} // namespace sonorell
