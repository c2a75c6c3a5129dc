#pragma once

#include "common/models/alias/alias_schema.h"

#include <QList>
#include <QMap>
#include <QString>

#include <utility>
#include <vector>

namespace sonorell {

// What the production-code audit found among the stored aliases; fixed once built.
struct AliasAuditResult {
    int total = 0;
    // Neither the column nor the tag list holds a production code.
    QList<AliasSchema> missing;
    // Only codes of two or more rows, in the order the codes first appeared.
    QList<std::pair<QString, QList<AliasSchema>>> duplicateCodes;
    // Column and tag list disagree.
    QList<AliasSchema> differing;
    QList<std::pair<QString, QList<AliasSchema>>> duplicateVariantCodes;

    bool isClean() const
    {
        return missing.isEmpty() && differing.isEmpty() && duplicateCodes.isEmpty()
            && duplicateVariantCodes.isEmpty();
    }
};

// Checks the aliases, in stored order, before they are keyed by production code: missing codes,
// codes of several aliases, a stored column that differs from the tag list, and asset variant
// codes shared by several aliases.
AliasAuditResult runAliasAudit(const std::vector<AliasSchema>& rows);

} // namespace sonorell
