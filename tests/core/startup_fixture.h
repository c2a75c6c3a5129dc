#pragma once

#include "common/exception_handling/exceptions/general_exceptions.h"
#include "common/utils/util.h"
#include "core/main.h"
#include "platform/i_connectivity.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/recording_exit.h"
#include "support/temp_profile.h"
#include "support/test_exception_handler.h"
#include "support/test_protected_settings.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace sonorell::tests {

// The connection kinds the platform reports, or a failure of the platform service.
class ScriptedConnectivity : public IConnectivity {
public:
    QCoro::Task<QList<ConnectivityResult>> checkConnectivity() override
    {
        if (fails) {
            throw PlainException(QStringLiteral("connectivity service unavailable"));
        }
        co_return kinds;
    }

    QList<ConnectivityResult> kinds { ConnectivityResult::ethernet };
    bool fails = false;
};

// A new user's machine in a fresh process: data folders, preferences and the log below a
// temporary home, protected settings written by the test, the engine stand-in, and in the service
// locator the network reported as up and a process exit that only records. Everything process-wide that the
// start-up sets is put back afterwards, so the tests also pass in one process.
class StartupFixture : public ::testing::Test {
protected:
    static nlohmann::json protectedSettings();

    void SetUp() override;
    void TearDown() override;

    // Runs `run` as the entry does, under the central handler's guarded run, until it has ended.
    void runGuarded(const std::function<QCoro::Task<void>()>& run);
    // The log's lines without their time of day, "A I: [Startup] ...".
    QStringList lines() const { return m_log->lines(); }
    int count(const QString& line) const { return static_cast<int>(lines().count(line)); }

    QString homePath() const { return m_home->path(); }

    std::unique_ptr<TempProfile> m_home;
    std::unique_ptr<TestExceptionHandler> m_handler;
    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<TestProtectedSettings> m_settings;
    std::shared_ptr<ScriptedConnectivity> m_connectivity = std::make_shared<ScriptedConnectivity>();
    std::shared_ptr<RecordingExit> m_exit = std::make_shared<RecordingExit>();

private:
    void resetProcessState();
};

} // namespace sonorell::tests
