/*
 * Builds the event texts at construction, checking the arguments through contracts first.
 */
#include "common/services/usage_tracking/usage_tracker_data.h"

#include "utils/contracts.h"

#include <array>

namespace sonorell {

UsageTrackerLocSitChanged::UsageTrackerLocSitChanged(const QString& location, const QString& situation)
    : m_situation(situation)
{
    Contracts::require(!location.isEmpty(), QStringLiteral("location must not be empty"));
    Contracts::require(!situation.isEmpty(), QStringLiteral("situation must not be empty"));
    // Set in the body because m_text belongs to the base class; "Forest" and "Night" give "Forest
    // - Night".
    m_text = location + QStringLiteral(" - ") + situation;
}

UsageTrackerDataMoodChanged::UsageTrackerDataMoodChanged(int mood)
{
    static const std::array<QString, 3> kMoodNames = {QStringLiteral("Dark"), QStringLiteral("Medium"),
                                                      QStringLiteral("Bright")};
    const bool known = mood >= 0 && mood < static_cast<int>(kMoodNames.size());
    Contracts::require(known, QStringLiteral("mood index out of range: ") + QString::number(mood));
    // Tested again so that the array is not indexed out of range if the contract check returns;
    // the text then stays empty.
    if (known) {
        m_text = kMoodNames[static_cast<std::size_t>(mood)];
    }
}

} // namespace sonorell
