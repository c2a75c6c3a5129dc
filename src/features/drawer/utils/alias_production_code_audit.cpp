/*
 * Goes over the aliases once, comparing the code in the column with the one parsed from the tags,
 * and sorts rows into missing and differing. Two group builders collect rows by production code
 * and by variant code. Their lists move into the result after the pass, and groups of a single row
 * drop out last.
 */
#include "features/drawer/utils/alias_production_code_audit.h"

#include "common/utils/alias_tag_handling/alias_production_code_parser.h"

#include <QHash>

namespace sonorell {

namespace {

using Groups = QList<std::pair<QString, QList<AliasSchema>>>;

// Groups in the order their codes first appear, found by code through the index.
struct GroupBuilder {
    Groups groups;
    // Position of a code's group in `groups`. It holds only while groups are appended, so singles
    // are dropped after the builder is done.
    QHash<QString, qsizetype> index;

    void add(const QString& code, const AliasSchema& row)
    {
        const auto found = index.constFind(code);
        if (found != index.constEnd()) {
            groups[*found].second << row;
            return;
        }
        index.insert(code, groups.size());
        groups.append({ code, { row } });
    }
};

void dropSingles(Groups& groups)
{
    groups.removeIf([](const auto& group) { return group.second.size() < 2; });
}

} // namespace

AliasAuditResult runAliasAudit(const std::vector<AliasSchema>& rows)
{
    AliasAuditResult result;
    GroupBuilder codes;
    GroupBuilder variantCodes;
    result.total = static_cast<int>(rows.size());
    for (const AliasSchema& row : rows) {
        const QString tagCode = AliasProductionCodeParser::parse(row.tags());
        const QString& column = row.aliasProductionCode();
        if (!column.isEmpty() || !tagCode.isEmpty()) {
            // A code on one side only counts as differing too: column "A" without a tag code lands
            // here.
            if (column != tagCode) {
                result.differing << row;
            }
        } else {
            result.missing << row;
        }
        // The column wins: "A" against tag code "B" is grouped under "A".
        const QString effective = column.isEmpty() ? tagCode : column;
        if (!effective.isEmpty()) {
            codes.add(effective, row);
        }
        if (!row.assetVariantProductionCode().isEmpty()) {
            variantCodes.add(row.assetVariantProductionCode(), row);
        }
    }
    result.duplicateCodes = std::move(codes.groups);
    result.duplicateVariantCodes = std::move(variantCodes.groups);
    dropSingles(result.duplicateCodes);
    dropSingles(result.duplicateVariantCodes);
    return result;
}

} // namespace sonorell
