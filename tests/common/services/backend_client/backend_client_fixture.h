#pragma once

#include "common/data_providers/user/db_user_data_provider.h"
#include "common/models/user/user_credential_store.h"
#include "common/models/user/user_factory.h"
#include "common/persistence/db.h"
#include "common/repositories/user/user_repository.h"
#include "common/services/backend_client/content_type_interceptor.h"
#include "common/services/backend_client/device_interceptor.h"
#include "common/services/backend_client/http_error_interceptor.h"
#include "common/services/backend_client/http_remote_client.h"
#include "common/services/backend_client/keycloak_authenticator.h"
#include "common/services/backend_client/orrin_api.h"
#include "common/services/backend_client/token_interceptor.h"
#include "common/services/environment/environment_read_service.h"
#include "common/services/environment/environment_repository.h"
#include "common/services/environment/environment_write_service.h"
#include "common/services/environment/i_selected_environment_key_data_provider.h"
#include "common/utils/http/qt_http_client.h"
#include "common/utils/task_utils.h"
#include "core/global_data/global_data.h"
#include "core/startup/db_startup.h"
#include "support/log_capture.h"
#include "support/loopback_backend.h"
#include "support/memory_secure_store.h"
#include "support/production_selected.h"
#include "support/temp_db.h"
#include "support/test_protected_settings.h"
#include "support/virtual_timers.h"
#include "utils/service_locator/service_locator.h"

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

namespace sonorell::tests {

using namespace std::chrono_literals;

// The real client with two handles for tests: it keeps the status of every answer, and while
// held it lets requests wait before they leave, so that renewals can be made to overlap.
class ObservedHttpClient final : public IHttpClient {
public:
    explicit ObservedHttpClient(std::shared_ptr<IHttpClient> inner)
        : m_inner(std::move(inner))
    {
    }

    QCoro::Task<HttpResponse> send(const HttpRequest& request, qint64 maxBodyBytes = kApiBodyLimit) override
    {
        const Outstanding counted(outstanding);
        ++waiting;
        while (held) {
            co_await timerDelay(1ms);
        }
        --waiting;
        HttpResponse response = co_await m_inner->send(request, maxBodyBytes);
        statuses << response.statusCode;
        co_return response;
    }

    QCoro::Task<HttpResponseHead> stream(
        const HttpRequest& request, HeadSink onHead, ChunkSink onChunk) override
    {
        const Outstanding counted(outstanding);
        auto streamed = m_inner->stream(request, std::move(onHead), std::move(onChunk));
        HttpResponseHead head = co_await std::move(streamed);
        statuses << head.statusCode;
        co_return head;
    }

    bool held = false;
    int waiting = 0;
    // Requests sent and not yet answered or failed, held ones included.
    int outstanding = 0;
    QList<int> statuses;

private:
    struct Outstanding {
        explicit Outstanding(int& count)
            : m_count(count)
        {
            ++m_count;
        }
        ~Outstanding() { --m_count; }
        Outstanding(const Outstanding&) = delete;
        Outstanding& operator=(const Outstanding&) = delete;
        int& m_count;
    };

    std::shared_ptr<IHttpClient> m_inner;
};

// The back-end client as the application assembles it, on the loopback back end, with the real
// user repository on an encrypted database and environments from a protected-settings file.
class BackendClientTest : public ::testing::Test {
public:
    static constexpr const char* kDeviceId = "device-7d1e";
    static constexpr const char* kComputerName = "GM-DESK";

    BackendClientTest()
    {
        backend.addAccount({ QStringLiteral("gm"), QStringLiteral("gm@example.test"), QStringLiteral("a+b c"),
            Json { { "id", "c-1" }, { "email", "gm@example.test" }, { "username", "gm" },
                { "anonymous", false } } });
        ServiceLocator::instance().registerSingleton<Db>(
            std::shared_ptr<Db>(Db::open(temp.config(DbStartup::latestSchemaList()))));
        waitForTask(environmentWriter->loadAllEnvironmentData());
        users = std::make_shared<UserRepository>(std::make_shared<DbUserDataProvider>(timers), factory);
        authenticator = std::make_shared<KeycloakAuthenticator>(tokenClient, users, environments);
        remote = std::make_shared<HttpRemoteClient>(restClient, authenticator,
            QList<std::shared_ptr<IRequestInterceptor>> {
                std::make_shared<DeviceInterceptor>(
                    std::make_shared<FakeDeviceInfoProvider>(QStringLiteral("MARK"),
                        QString::fromLatin1(kComputerName), QString::fromLatin1(kDeviceId))),
                std::make_shared<TokenInterceptor>(users, environments),
                std::make_shared<ContentTypeInterceptor>() },
            QList<std::shared_ptr<IResponseInterceptor>> { std::make_shared<HttpErrorInterceptor>() });
        api = std::make_shared<OrrinApi>(
            remote, environments, QStringLiteral("ORRIN call"),
            // A request still out when the test ends can come back to ask after it: the fixture is
            // gone then, so it is offline and nothing is noted.
            [this, alive = std::weak_ptr<const bool>(m_alive)]() -> QCoro::Task<bool> {
                co_return !alive.expired() && online;
            },
            [this, alive = std::weak_ptr<const bool>(m_alive)](
                std::chrono::milliseconds delay) -> QCoro::Task<void> {
                if (!alive.expired()) {
                    delays << delay;
                }
                co_return;
            });
    }
    ~BackendClientTest() override
    {
        ServiceLocator::resetForTesting();
        GlobalData::instance().user = {};
    }

    // Lets held requests go and runs the event loop until every request has its answer. A test
    // ends with this before its services go: a request still out holds the client, and with it
    // the network manager and its thread, past the end of the process, where that thread then
    // delivers into an application that is gone.
    void endRequests()
    {
        restClient->held = false;
        tokenClient->held = false;
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return restClient->outstanding == 0 && tokenClient->outstanding == 0; }, 20000))
            << "requests still out at the end of the test";
    }

    // Stores the user as the newest one.
    User store(const User& user)
    {
        timers->advance(1s);
        return waitForTask(users->addUser(user.copyWith(std::nullopt, std::nullopt, timers->nowUtc())));
    }
    User gm(std::optional<QString> access = std::nullopt, std::optional<QString> refresh = std::nullopt) const
    {
        return User(QStringLiteral("c-1"), QStringLiteral("gm@example.test"), QStringLiteral("a+b c"),
            QStringLiteral("gm"), false, std::move(access), std::move(refresh));
    }
    // Signed in at the back end with tokens that have just gone stale.
    User staleGm()
    {
        const LoopbackBackend::Tokens tokens = backend.signIn(QStringLiteral("gm"));
        backend.expireAccessTokens();
        return store(gm(tokens.access, tokens.refresh));
    }
    QUrl restUrl(const QString& path) const { return QUrl(backend.restBase() + path); }
    User current() { return waitForTask(users->getCurrentUser()); }

    LoopbackBackend backend;
    TempDb temp;
    TestProtectedSettings settings { Json { { "OrrinProduction", backend.environmentRecord().toStdString() },
        { "OrrinStaging", backend.environmentRecord().toStdString() },
        { "SavetyCheck", SRSIH::kSafetyCheckText }, { "AnonymousUserEmail", "anonymous@example.test" },
        { "OrrinProductionAssetUri", "https://content.production.test" },
        { "OrrinStagingAssetUri", "https://content.staging.test" } } };
    std::shared_ptr<VirtualTimers> timers = std::make_shared<VirtualTimers>(1'714'557'600'000ms);
    std::shared_ptr<MemorySecureStore> secureStore = std::make_shared<MemorySecureStore>();
    std::shared_ptr<EnvironmentRepository> environmentRepository = std::make_shared<EnvironmentRepository>();
    std::shared_ptr<EnvironmentWriteService> environmentWriter
        = std::make_shared<EnvironmentWriteService>(environmentRepository, settings.handler);
    std::shared_ptr<IEnvironmentReadService> environments = std::make_shared<EnvironmentReadService>(
        std::make_shared<ProductionSelected>(), environmentRepository);
    std::shared_ptr<UserFactory> factory = std::make_shared<UserFactory>(
        environments, settings.handler, std::make_shared<UserCredentialStore>(secureStore), timers);
    std::shared_ptr<QtHttpClient> platformClient = std::make_shared<QtHttpClient>();
    std::shared_ptr<ObservedHttpClient> restClient = std::make_shared<ObservedHttpClient>(platformClient);
    std::shared_ptr<ObservedHttpClient> tokenClient = std::make_shared<ObservedHttpClient>(platformClient);
    std::shared_ptr<UserRepository> users;
    std::shared_ptr<KeycloakAuthenticator> authenticator;
    std::shared_ptr<HttpRemoteClient> remote;
    std::shared_ptr<OrrinApi> api;
    bool online = true;
    QList<std::chrono::milliseconds> delays;

private:
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace sonorell::tests
