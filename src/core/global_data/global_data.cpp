#include "core/global_data/global_data.h"

#include "common/utils/util.h"
#include "utils/logger/logger.h"

namespace sonorell {

void GlobalDataGeneral::setDevMenuEnabled(bool value)
{
    Logger().info(LogModule::general, QStringLiteral("DevMenu-enabled changed to : ")
                      + (value ? QStringLiteral("true") : QStringLiteral("false")));
    m_devMenuEnabled.store(value);
}

GlobalData::GlobalData() = default;

GlobalData& GlobalData::instance()
{
    // Never destroyed: its notifier must not outlive the application object at exit.
    static GlobalData* data = [] {
        auto* created = new GlobalData();
        // Developer mode is this flag wherever the program asks Util::isDeveloper.
        Util::setDeveloperModeSource([created] { return created->general.devMenuEnabled(); });
        return created;
    }();
    return *data;
}

} // namespace sonorell
