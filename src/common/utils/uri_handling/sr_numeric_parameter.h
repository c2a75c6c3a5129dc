#pragma once

#include "common/utils/uri_handling/sr_parameter.h"

namespace sonorell {

// An optional number. It never counts as set, so it never makes a link invalid and is never
// missing; a text that is no number leaves it unchanged.
class SRNumericParameter : public SRParameter {
public:
    explicit SRNumericParameter(QString key)
        : SRParameter(std::move(key), false)
    {
    }

    void setValue(const QString& value) override;
};

} // namespace sonorell
