#include "common/services/environment/environment_write_service.h"

#include "common/models/environment/environment_model.h"
#include "common/services/environment/i_environment_repository.h"
#include "common/services/sensitive_information_handler/i_srsih.h"
#include "common/services/sensitive_information_handler/srsi_value_forms.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <utility>

namespace sonorell {

EnvironmentWriteService::EnvironmentWriteService(
    std::shared_ptr<IEnvironmentRepository> repository, std::shared_ptr<ISRSIH> srsih)
    : m_repository(std::move(repository))
    , m_srsih(std::move(srsih))
{
}

QCoro::Task<void> EnvironmentWriteService::loadAllEnvironmentData()
{
    co_await loadEnvironment(SRSIKey::OrrinStaging, EnvironmentKey::staging);
    co_await loadEnvironment(SRSIKey::OrrinProduction, EnvironmentKey::production);
}

QCoro::Task<void> EnvironmentWriteService::loadEnvironment(SRSIKey settingKey, EnvironmentKey environmentKey)
{
    const QString text = co_await m_srsih->get(settingKey);
    m_repository->storeEnvironment(
        environmentKey, EnvironmentModel::fromJson(decodeStringFromDartDefine(text)));
}

Json EnvironmentWriteService::decodeStringFromDartDefine(const QString& text)
{
    // The closing brace becomes ",}" so that the last value ends at a comma like the others.
    QString record = SRSIValueForms::environmentRecord(text);
    record.chop(1);
    record += QStringLiteral(",}");

    static const QRegularExpression pair(QStringLiteral("(\\w+): (.*?)(?=,)"));
    // Built with the JSON library rather than as text, so no value can break out of its string.
    Json object = Json::object();
    for (auto it = pair.globalMatch(record); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        object[match.captured(1).toStdString()] = match.captured(2).toStdString();
    }
    return object;
}

} // namespace sonorell
