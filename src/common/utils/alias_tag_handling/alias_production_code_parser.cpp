/*
 * Scans raw tag texts in order and returns the value of the first one with the wanted key.
 */
#include "common/utils/alias_tag_handling/alias_production_code_parser.h"

#include "common/utils/alias_tag_handling/sr_alias_tag.h"

namespace sonorell {

QString AliasProductionCodeParser::parse(const QStringList& tags)
{
    const QString wanted = asString(SRAliasTag::aliasProductionCode).toLower();
    for (const QString& tag : tags) {
        const QStringList parts = tag.split(QLatin1Char('='));
        // A text with a second '=' splits into three parts and is passed over.
        if (parts.size() == 2 && parts.at(0).trimmed().toLower() == wanted) {
            return parts.at(1).trimmed();
        }
    }
    return QString();
}

} // namespace sonorell
