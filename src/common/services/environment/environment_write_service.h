#pragma once

#include "common/json/json_fields.h"
#include "common/models/environment/environment_key.h"
#include "common/services/sensitive_information_handler/srsi_key.h"
#include "common/services/environment/i_environment_write_service.h"

#include <QString>

#include <memory>

namespace sonorell {

class IEnvironmentRepository;
class ISRSIH;

class EnvironmentWriteService : public IEnvironmentWriteService {
public:
    static constexpr const char* kTypeName = "EnvironmentWriteService";

    EnvironmentWriteService(
        std::shared_ptr<IEnvironmentRepository> repository, std::shared_ptr<ISRSIH> srsih);

    // Staging first, then production. A record that cannot be read throws SRWrappedException
    // whose data shows the record with its secret and password masked.
    QCoro::Task<void> loadAllEnvironmentData() override;

    // A record text "{KEY: value, KEY: 'value'}" as a JSON object of texts: single quotes are
    // dropped and a value ends at the next comma. The values are put into the object as they
    // are, so a double quote or a backslash in one stays part of it.
    static Json decodeStringFromDartDefine(const QString& text);

private:
    QCoro::Task<void> loadEnvironment(SRSIKey settingKey, EnvironmentKey environmentKey);

    std::shared_ptr<IEnvironmentRepository> m_repository;
    std::shared_ptr<ISRSIH> m_srsih;
};

} // namespace sonorell
