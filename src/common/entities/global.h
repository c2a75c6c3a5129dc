#pragma once

#include "common/entities/playback_list.h"
#include "common/models/alias/global_alias.h"
#include "common/models/global_asset/global_asset.h"
#include "common/models/universe/universe.h"

#include <QList>
#include <QString>

namespace sonorell {

// A global ambience of the preset with the playbacks started for it.
class Global : public PlaybackList {
public:
    static constexpr const char* kTypeName = "Global";

    explicit Global(GlobalAlias alias);

    const GlobalAlias& alias() const { return m_alias; }
    // The global asset's UUID text.
    QString id() const;
    const UuidValue& pageUuid() const;
    const std::vector<Layer>& layers() const;
    // The asset's folder and name with ".png".
    QString iconPath() const;
    // From the alias's tags; a missing universe tag is not reported.
    Universe universe() const;
    // Balanced to `target` with the mood index 1 whatever the current mood: ambiences do not
    // follow the mood. Failures pass on.
    QList<double> calculateBalancedLayerVolumes(double intensity, double target) const;

private:
    GlobalAlias m_alias;
};

} // namespace sonorell
