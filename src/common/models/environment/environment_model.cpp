/*
 * Reads the settings of one back-end environment from a JSON object whose six texts are all
 * required. Reading runs inside JsonRecord::read, which also receives the keys of the two secret
 * values, as the customer details do with their personal keys.
 */
#include "common/models/environment/environment_model.h"

#include "common/models/json_record.h"

#include <nlohmann/json.hpp>

namespace sonorell {

namespace {

constexpr std::string_view kEnvironmentModelBlock = "EnvironmentModel";
// The secret keys are constants because reading and the list below share them; a key renamed in
// only one place would no longer match.
constexpr std::string_view kClientSecretKey = "ORRIN_CLIENT_SECRET";
constexpr std::string_view kPasswordKey = "ANONYMOUS_USER_PASSWORD";
constexpr std::string_view kSecretKeys[] = { kClientSecretKey, kPasswordKey };

} // namespace

// Six texts in a row: the compiler does not notice two that are swapped, so keep callers in this
// order.
EnvironmentModel::EnvironmentModel(QString orrinClientId, QString orrinClientSecret,
    QString anonymousUserName, QString anonymousUserPassword, QString orrinTacUrl, QString orrinAuthUrl)
    : m_orrinClientId(std::move(orrinClientId))
    , m_orrinClientSecret(std::move(orrinClientSecret))
    , m_anonymousUserName(std::move(anonymousUserName))
    , m_anonymousUserPassword(std::move(anonymousUserPassword))
    , m_orrinTacUrl(std::move(orrinTacUrl))
    , m_orrinAuthUrl(std::move(orrinAuthUrl))
{
}

EnvironmentModel EnvironmentModel::fromJson(const Json& json)
{
    return JsonRecord::read(
        json,
        [&] {
            JsonRecord::requireObject(json, kEnvironmentModelBlock);
            // Read into locals first, since C++ does not fix the order in which arguments are
            // evaluated. This way the first missing key in this sequence is the one reported.
            auto clientId = getJsonField<QString>(json, "ORRIN_CLIENT_ID", kEnvironmentModelBlock);
            auto clientSecret = getJsonField<QString>(json, kClientSecretKey, kEnvironmentModelBlock);
            auto userName = getJsonField<QString>(json, "ANONYMOUS_USER_NAME", kEnvironmentModelBlock);
            auto password = getJsonField<QString>(json, kPasswordKey, kEnvironmentModelBlock);
            auto tacUrl = getJsonField<QString>(json, "ORRIN_TAC_URL", kEnvironmentModelBlock);
            auto authUrl = getJsonField<QString>(json, "ORRIN_AUTH_URL", kEnvironmentModelBlock);
            return EnvironmentModel(std::move(clientId), std::move(clientSecret), std::move(userName),
                std::move(password), std::move(tacUrl), std::move(authUrl));
        },
        kSecretKeys);
}

} // namespace sonorell
