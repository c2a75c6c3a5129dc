#pragma once

#include <QString>

namespace sonorell {

// One banner to show: its page, the version the page publishes (empty when none was found),
// the version the user confirmed last, and whether it is to be shown.
struct SRBannerData {
    QString bannerUrl;
    QString version;
    QString storedVersion;
    bool show = true;

    friend bool operator==(const SRBannerData&, const SRBannerData&) = default;
};

} // namespace sonorell
