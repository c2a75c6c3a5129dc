#pragma once

#include "common/utils/util.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace sonorell {

// The fixed facts of the build, for the developer screens.
class BuildInfoProvider {
public:
    static BuildInfoProvider& instance();

    // The application's full version, four numbers separated by points.
    static QString appVersion();

    // True only when the build fact "Code obfuscation" is "True".
    bool codeObfuscationEnabled() const { return m_codeObfuscationEnabled; }

    // General facts, tool versions, source revisions, platform facts, in that order.
    QCoro::Task<OrderedTextMap> getBuildInfo() const;

    // Each part on its own, in its order; "OrrinDeviceid" is read anew on every call.
    static OrderedTextMap general();
    static OrderedTextMap toolVersions();
    static OrderedTextMap sourceRevisions();
    static OrderedTextMap platformFacts();

private:
    BuildInfoProvider();

    bool m_codeObfuscationEnabled = false;
};

} // namespace sonorell
