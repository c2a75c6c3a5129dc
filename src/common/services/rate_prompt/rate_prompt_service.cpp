#include "common/services/rate_prompt/rate_prompt_service.h"

#include "common/data_providers/preferences/preferences.h"
#include "utils/time/clock.h"

namespace sonorell {

RatePromptService& RatePromptService::instance()
{
    static RatePromptService service;
    return service;
}

QCoro::Task<void> RatePromptService::recordAppOpen(const IClock& clock)
{
    if (m_appOpenRecorded) {
        co_return;
    }
    // Set before the first wait: a second home screen of this process must not count again.
    m_appOpenRecorded = true;
    Preferences& preferences = Preferences::instance();
    if (!preferences.firstAppOpenDate().has_value()) {
        co_await preferences.setFirstAppOpenDate(clock.nowUtc().toString(Qt::ISODateWithMs));
    }
    co_await preferences.setAppOpenCount(preferences.appOpenCount() + 1);
}

} // namespace sonorell
