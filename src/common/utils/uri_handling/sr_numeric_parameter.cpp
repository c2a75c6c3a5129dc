#include "common/utils/uri_handling/sr_numeric_parameter.h"

namespace sonorell {

void SRNumericParameter::setValue(const QString& value)
{
    bool isNumber = false;
    value.toDouble(&isNumber);
    if (isNumber) {
        storeValue(value);
    }
}

} // namespace sonorell
