/*
 * Translates the selected back end between its key and the text kept in the preferences.
 */
#include "common/services/environment/selected_environment_key_data_provider.h"

#include "common/data_providers/preferences/preferences.h"

namespace sonorell {

SelectedEnvironmentKeyDataProvider::SelectedEnvironmentKeyDataProvider(
    std::shared_ptr<Preferences> preferences)
    : m_preferences(std::move(preferences))
{
}

EnvironmentKey SelectedEnvironmentKeyDataProvider::getSelectedEnvironmentKey() const
{
    const std::optional<QString> stored = m_preferences->selectedOrrinEnvironment();
    // The comparison is case-sensitive: "production" in lower case reads as staging.
    if (!stored.has_value() || *stored == QLatin1String(kProduction)) {
        return EnvironmentKey::production;
    }
    return EnvironmentKey::staging;
}

QCoro::Task<void> SelectedEnvironmentKeyDataProvider::storeSelectedEnvironmentKey(EnvironmentKey key)
{
    // Writing uses the same constants as reading, so a stored production or staging key comes back
    // unchanged.
    const QString text = QString::fromLatin1(key == EnvironmentKey::production ? kProduction : kStaging);
    co_await m_preferences->setSelectedOrrinEnvironment(text);
}

} // namespace sonorell
