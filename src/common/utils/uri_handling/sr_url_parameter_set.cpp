/*
 * Holds the parameters of a link, owns them and routes each parsed pair to the one with that key.
 * add defines what a link may carry, set fills it, and isValid and values read the outcome, so the
 * calls make sense in that order. Lookups scan the list, and adding a key again replaces the
 * earlier parameter in its place.
 */
#include "common/utils/uri_handling/sr_url_parameter_set.h"

#include "common/utils/uri_handling/url_util.h"
#include "utils/logger/logger.h"

#include <algorithm>

namespace sonorell {

void SRUrlParameterSet::add(std::unique_ptr<SRParameter> parameter)
{
    const auto same = std::find_if(m_parameters.begin(), m_parameters.end(),
        [&](const std::unique_ptr<SRParameter>& present) { return present->key() == parameter->key(); });
    if (same != m_parameters.end()) {
        *same = std::move(parameter);
    } else {
        m_parameters.push_back(std::move(parameter));
    }
}

SRParameter* SRUrlParameterSet::find(const QString& key) const
{
    for (const std::unique_ptr<SRParameter>& parameter : m_parameters) {
        if (parameter->key() == key) {
            return parameter.get();
        }
    }
    return nullptr;
}

const SRParameter* SRUrlParameterSet::parameter(const QString& key) const
{
    return find(key);
}

void SRUrlParameterSet::set(const QString& key, const QString& value)
{
    // The incoming key is lowercased but the stored ones are compared as they are, so parameters
    // must be added with lowercase keys.
    SRParameter* parameter = find(key.toLower());
    // Stays "null" in the log for a key that no parameter has; such a pair changes nothing.
    QString shown = QStringLiteral("null");
    if (parameter != nullptr) {
        parameter->setValue(value);
        // A value may carry an escaped password pair of a malformed link.
        shown = parameter->isSecret() ? QStringLiteral("***") : UrlUtil::redactPassword(parameter->value());
    }
    Logger().info(LogModule::deeplink,
        QStringLiteral("Parameter parsed and set: Key: ") + UrlUtil::redactPassword(key)
            + QStringLiteral(", Value: ") + shown);
}

bool SRUrlParameterSet::isValid() const
{
    return std::all_of(
        m_parameters.begin(), m_parameters.end(), [](const std::unique_ptr<SRParameter>& parameter) {
            return !parameter->required() || parameter->isSet();
        });
}

// Parameters that were never set appear too, with an empty value.
QMap<QString, QString> SRUrlParameterSet::values() const
{
    QMap<QString, QString> result;
    for (const std::unique_ptr<SRParameter>& parameter : m_parameters) {
        result.insert(parameter->key(), parameter->value());
    }
    return result;
}

} // namespace sonorell
