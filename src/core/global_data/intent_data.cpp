/*
 * Each set emits changed(), even when the path stays the same, and clearing goes through the same
 * setter.
 */
#include "core/global_data/intent_data.h"

namespace sonorell {

void IntentData::setInitialFileIntent(std::optional<QString> path)
{
    m_initialFileIntent = std::move(path);
    Q_EMIT changed();
}

void IntentData::clearInitialFileIntent() { setInitialFileIntent(std::nullopt); }

} // namespace sonorell
