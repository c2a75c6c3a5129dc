#pragma once

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/user/user_bloc.h"
#include "common/services/backend_client/backend_client_fixture.h"
#include "common/services/banner/sr_app_util_service.h"
#include "common/services/banner/sr_banner_location_collector.h"
#include "common/services/banner/sr_banner_persistence.h"
#include "support/alias_service_parts.h"
#include "support/loopback_server.h"
#include "support/reported_errors.h"
#include "utils/persistent_storage/persistent_storage.h"

#include <QTest>

namespace sonorell::tests {

inline const QString kBannerPath = QStringLiteral("/in-app-windows-production");

// A banner page that publishes the version.
inline QByteArray bannerPage(const QString& version)
{
    return QStringLiteral(
        "<html><head><meta srversion=\"%1\"><title>News</title></head>"
        "<body style=\"background:#1e8c3a\"><a id=\"out\" href=\"https://other.example.test/x\">"
        "more</a><a id=\"blank\" target=\"_blank\" href=\"https://other.example.test/y\">new</a>"
        "</body></html>")
        .arg(version)
        .toUtf8();
}

// One program start after another on the same secure store and virtual clock, with the banner
// pages on a loopback HTTPS host and a user signed in on the loopback back end.
class BannerTest : public BackendClientTest {
public:
    BannerTest() { EXPECT_TRUE(pages.start()); }

    QString hostAddress() const
    {
        QString address = pages.url().toString();
        address.chop(1);
        return address;
    }
    void servePage(const QByteArray& body, int status = 200)
    {
        ScriptedResponse response;
        response.status = status;
        response.body = body;
        pages.setResponse("GET", kBannerPath, response);
    }
    // The first start of the user holder signs the anonymous user in.
    void signIn()
    {
        userBloc->add(UserInitiated());
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return std::holds_alternative<UserLoggedInState>(userBloc->state()); }, 20000));
    }

    // One start: the service loaded, then a holder given the host.
    struct Start {
        std::shared_ptr<SRAppUtilService> appUtil;
        std::shared_ptr<SRBannerActiveCubit> cubit;
    };
    Start start(std::optional<QString> host = std::nullopt)
    {
        Start made;
        made.appUtil = std::make_shared<SRAppUtilService>(storage, timers);
        waitForTask(made.appUtil->loaded());
        made.cubit = std::make_shared<SRBannerActiveCubit>(made.appUtil, userBloc,
            std::make_shared<SRBannerLocationCollector>(
                platformClient, host.value_or(hostAddress()), storage),
            std::make_shared<SRBannerPersistence>(storage));
        return made;
    }
    // A start that collects at once.
    Start collectedStart(std::optional<QString> host = std::nullopt)
    {
        Start made = start(std::move(host));
        waitForTask(made.cubit->forceCollect());
        drainEvents();
        return made;
    }
    QString stored(const char* key) const { return secureStore->values.value(QString::fromLatin1(key)); }

    ReportedErrors errors { true };
    LoopbackServer pages;
    PersistentStorage storage { secureStore };
    AliasServiceParts aliasParts;
    std::shared_ptr<UserBloc> userBloc
        = std::make_shared<UserBloc>(api, authenticator, factory, users, aliasParts.service);
};

} // namespace sonorell::tests
