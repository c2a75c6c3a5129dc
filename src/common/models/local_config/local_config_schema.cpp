/*
 * Gives the stored location button its schema name, declared once and then shared.
 */
#include "common/models/local_config/local_config_schema.h"

namespace sonorell {

DbSchemaRef LocalConfigSchema::schema()
{
    static const DbSchemaRef declaration = declare(QStringLiteral("LocalConfigSchema"));
    return declaration;
}

} // namespace sonorell
