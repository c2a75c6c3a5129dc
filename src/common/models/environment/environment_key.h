#pragma once

#include <QString>

namespace sonorell {

// The two back-end environments, in this order.
enum class EnvironmentKey { production, staging };

class EnvironmentKeyExtension {
public:
    // production -> staging -> production: the developer menu's switch.
    static EnvironmentKey getNext(EnvironmentKey key)
    {
        return key == EnvironmentKey::production ? EnvironmentKey::staging : EnvironmentKey::production;
    }
};

// "EnvironmentKey.production" / "EnvironmentKey.staging".
inline QString toString(EnvironmentKey key)
{
    return key == EnvironmentKey::production ? QStringLiteral("EnvironmentKey.production")
                                             : QStringLiteral("EnvironmentKey.staging");
}

} // namespace sonorell
