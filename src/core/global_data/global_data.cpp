#include "core/global_data/global_data.h"

#include "utils/logger/logger.h"

#include <QCoreApplication>
#include <QThread>

namespace sonorell {

void GlobalDataGeneral::setDevMenuEnabled(bool value)
{
    Logger().info(LogModule::general, QStringLiteral("DevMenu-enabled changed to : ")
                      + (value ? QStringLiteral("true") : QStringLiteral("false")));
    m_devMenuEnabled.store(value);
}

GlobalData::GlobalData()
{
    // Util::isDeveloper reads the data from worker threads too, and the first read may make it:
    // the notifier belongs to the event loop's thread all the same.
    const QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && intent.thread() != application->thread()) {
        intent.moveToThread(application->thread());
    }
}

GlobalData& GlobalData::instance()
{
    // Never destroyed: its notifier must not outlive the application object at exit.
    static GlobalData* data = new GlobalData();
    return *data;
}

} // namespace sonorell
