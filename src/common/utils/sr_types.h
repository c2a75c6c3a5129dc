#pragma once

#include <string>

namespace sonorell {

// The key texts of the envelope of a content document (".srasset" and its kin).
struct SRKeys_srasset {
    const std::string meta = "meta";
    const std::string variantName = "variantName";
    const std::string productionCode = "productionCode";
    const std::string document = "document";
};

// The key names that the content readers share; one instance, built on first use.
class SRJsonKeys {
public:
    static const SRJsonKeys& instance();

    const SRKeys_srasset srasset;

private:
    SRJsonKeys() = default;
};

} // namespace sonorell
