#pragma once

#include "common/services/sensitive_information_handler/srsih.h"
#include "common/utils/task_utils.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sonorell::tests {

// Two environment records in the deployment's text form, with values of their own per environment.
inline QString environmentRecordText(const QString& name)
{
    return QStringLiteral(
        "{ORRIN_CLIENT_ID: %1-client, ORRIN_CLIENT_SECRET: '%1-s3cr3t', "
        "ANONYMOUS_USER_NAME: anonymous_sra_%1, ANONYMOUS_USER_PASSWORD: '%1-pa55', "
        "ORRIN_TAC_URL: https://tac.%1.example.test, ORRIN_AUTH_URL: https://auth.%1.example.test}")
        .arg(name);
}

// A protected settings file of the test's own and the process's handler made from it; the
// handler may be made again once this is gone.
class TestProtectedSettings {
public:
    static nlohmann::json defaults()
    {
        return { { "OrrinProduction", environmentRecordText(QStringLiteral("production")).toStdString() },
            { "OrrinStaging", environmentRecordText(QStringLiteral("staging")).toStdString() },
            { "SavetyCheck", SRSIH::kSafetyCheckText }, { "AnonymousUserEmail", "anonymous@example.test" } };
    }

    explicit TestProtectedSettings(const nlohmann::json& settings = defaults())
    {
        const QString path = m_dir.filePath(QStringLiteral("protected_settings.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(settings.dump()));
        file.close();
        SRSIH::resetInstanceForTesting();
        qputenv(SRSIH::kPathVariable, path.toUtf8());
        handler = waitForTask(getSIH());
    }
    ~TestProtectedSettings()
    {
        qunsetenv(SRSIH::kPathVariable);
        SRSIH::resetInstanceForTesting();
    }
    TestProtectedSettings(const TestProtectedSettings&) = delete;
    TestProtectedSettings& operator=(const TestProtectedSettings&) = delete;

    std::shared_ptr<ISRSIH> handler;

private:
    QTemporaryDir m_dir;
};

} // namespace sonorell::tests
