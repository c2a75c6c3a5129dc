#pragma once

#include "common/utils/enum_support.h"

#include <QString>

namespace sonorell {

// The kinds of in-app banner; `unknown` stands for none.
SR_ENUM(SRBannerType, unknown, windowsInfo)

// Where a kind's page lies on the banner host, where its seen version is stored and how usage
// events name it.
struct SRBannerTypeInfo {
    QString productionPath;
    QString stagingPath;
    QString storageKey;
    QString usageId;
};

// The row of a kind; none for `unknown`.
const SRBannerTypeInfo* bannerTypeInfo(SRBannerType type);

// "SRBannerType.<name>", as the banner log lines print a kind.
QString bannerTypeText(SRBannerType type);

// The kinds that have a stored version, in table order.
const QList<SRBannerType>& storedBannerTypes();

} // namespace sonorell
