#pragma once

#include "common/utils/uri_handling/sr_url_parameter_set.h"

#include <memory>

namespace sonorell {

class ISRSIH;

// The account of a demo link: version, user and the encrypted password, all required. The
// settings give the password's key and IV.
class SRDemoModeParameterSetDefault : public SRUrlParameterSet {
public:
    static constexpr const char* kTypeName = "SRDemoModeParameterSetDefault";

    explicit SRDemoModeParameterSetDefault(std::shared_ptr<ISRSIH> settings);
    const char* typeName() const override { return kTypeName; }
};

// Version 1 adds the preset and skin by number.
class SRDemoModeParameterSetV1 : public SRUrlParameterSet {
public:
    static constexpr const char* kTypeName = "SRDemoModeParameterSetV1";

    explicit SRDemoModeParameterSetV1(std::shared_ptr<ISRSIH> settings);
    const char* typeName() const override { return kTypeName; }
};

// Version 2 names the preset and skin by alias id or production code, and the scene to open.
class SRDemoModeParameterSetV2 : public SRUrlParameterSet {
public:
    static constexpr const char* kTypeName = "SRDemoModeParameterSetV2";

    explicit SRDemoModeParameterSetV2(std::shared_ptr<ISRSIH> settings);
    const char* typeName() const override { return kTypeName; }
};

} // namespace sonorell
