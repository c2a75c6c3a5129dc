#pragma once

#include <qcoro/qcorotask.h>

namespace sonorell {

class IClock;

// Counts the program's starts in the preferences: the first start's time and the number of
// starts. Nothing decides on these values yet; no rating prompt is shown.
class RatePromptService {
public:
    static constexpr const char* kTypeName = "RatePromptService";

    // The process's one instance.
    static RatePromptService& instance();

    // Once per instance: stores the first start's time (UTC, ISO 8601) when none is stored, then
    // the count plus one. Later calls do nothing.
    QCoro::Task<void> recordAppOpen(const IClock& clock);

    bool appOpenRecorded() const { return m_appOpenRecorded; }

private:
    bool m_appOpenRecorded = false;
};

} // namespace sonorell
