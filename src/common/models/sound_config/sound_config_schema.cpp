/*
 * Declares the sound button's record under its own name, once, on first use.
 */
#include "common/models/sound_config/sound_config_schema.h"

namespace sonorell {

DbSchemaRef SoundConfigSchema::schema()
{
    static const DbSchemaRef declaration = declare(QStringLiteral("SoundConfigSchema"));
    return declaration;
}

} // namespace sonorell
