#pragma once

#include "common/blocs/demo_mode/i_demo_link_parser.h"

#include <memory>

namespace sonorell {

class ISRSIH;

// Reads each link with a fresh handler that starts from the default demo set, so one link's
// values never carry over into the next.
class SRDemoLinkParser final : public IDemoLinkParser {
public:
    static constexpr const char* kTypeName = "SRDemoLinkParser";

    explicit SRDemoLinkParser(std::shared_ptr<ISRSIH> settings);

    DemoLinkParseResult parse(const QString& linkText) override;

private:
    std::shared_ptr<ISRSIH> m_settings;
};

} // namespace sonorell
