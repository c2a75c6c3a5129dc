/*
 * Turns an event into one info log line; data that is given but empty still adds the comma.
 */
#include "common/services/usage_tracking/usage_logger.h"

#include "utils/logger/logger.h"

namespace sonorell {

void UsageLogger::report(UsageEvent event, const UsageTrackerData* data)
{
    QString text = QStringLiteral("App event: ") + usageEventName(event);
    if (data != nullptr) {
        text += QStringLiteral(", ") + data->text();
    }
    Logger().at(this).level(Level::info).log(text);
}

} // namespace sonorell
