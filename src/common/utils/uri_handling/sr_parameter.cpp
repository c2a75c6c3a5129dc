/*
 * Backs the default setter, which marks even an empty text as set.
 */
#include "common/utils/uri_handling/sr_parameter.h"

namespace sonorell {

void SRParameter::setValue(const QString& value)
{
    storeValue(value);
    m_isSet = true;
}

} // namespace sonorell
