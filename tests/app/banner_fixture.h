#pragma once

#include "common/blocs/banner/sr_banner_active_cubit.h"
#include "common/blocs/user/user_bloc.h"
#include "common/services/banner/sr_app_util_service.h"
#include "common/services/banner/sr_banner_location_collector.h"
#include "common/services/banner/sr_banner_persistence.h"
#include "common/utils/http/i_http_client.h"
#include "support/app_harness.h"
#include "support/reported_errors.h"
#include "support/test_certificates.h"
#include "common/data_providers/persistent_storage/persistent_storage.h"

#include <QWebEngineCertificateError>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace sonorell::tests {

inline const QString kBannerPath = QStringLiteral("/in-app-windows-production");

// Chromium keeps its own trust store: the test server's certificate, and nothing else, is
// accepted in the page. The program starts loading as it makes the page, so on a busy machine the
// certificate may have been met, and refused, before a test could connect: a load under way starts
// again once the handler is there.
inline void acceptTestServerCertificate(QWebEnginePage* page)
{
    QObject::connect(page, &QWebEnginePage::certificateError, [](QWebEngineCertificateError error) {
        if (error.certificateChain().contains(TestCertificates::instance().serverCertificate)) {
            error.acceptCertificate();
        } else {
            error.rejectCertificate();
        }
    });
    if (!page->requestedUrl().isEmpty()) {
        page->load(page->requestedUrl());
    }
}

// A banner page that publishes the version, on a background colour of its own.
inline QByteArray bannerPage(const QString& version)
{
    return QStringLiteral(
        "<html><head><meta srversion=\"%1\"><title>News</title></head>"
        "<body style=\"background:#1e8c3a\"><a id=\"out\" href=\"https://other.example.test/x\">"
        "more</a> <a id=\"blank\" target=\"_blank\" href=\"https://other.example.test/y\">new</a>"
        "</body></html>")
        .arg(version)
        .toUtf8();
}

// The program after its start-up, with the banner pages on the harness's banner host. The root
// scope makes the first start's service and holder; each later start of the program is a new
// service and holder over the same secure store, clock and user.
class BannerTest : public ::testing::Test {
public:
    BannerTest() { harness.start(); }

    LoopbackServer& pages() { return harness.bannerHost(); }
    std::shared_ptr<VirtualTimers> timers() const { return harness.timers(); }
    std::shared_ptr<UserBloc> userBloc() const { return harness.get<UserBloc>(); }
    QString hostAddress() { return QStringLiteral("https://") + pages().url().authority(); }
    void servePage(const QByteArray& body, int status = 200)
    {
        ScriptedResponse response;
        response.status = status;
        response.body = body;
        pages().setResponse("GET", kBannerPath, response);
    }
    // The first start of the user holder signs the anonymous user in.
    void signIn()
    {
        const auto user = userBloc();
        user->add(UserInitiated());
        ASSERT_TRUE(
            harness.runUntil([&user] { return std::holds_alternative<UserLoggedInState>(user->state()); }));
    }

    struct Start {
        std::shared_ptr<SRAppUtilService> appUtil;
        std::shared_ptr<SRBannerActiveCubit> cubit;
    };
    // The next start: the root scope's objects the first time, unless another host is given.
    Start start(std::optional<QString> host = std::nullopt)
    {
        Start made;
        if (!m_started && !host) {
            made.appUtil = harness.get<SRAppUtilService>();
            waitForTask(made.appUtil->loaded());
            made.cubit = harness.get<SRBannerActiveCubit>();
        } else {
            made.appUtil = std::make_shared<SRAppUtilService>(harness.storage(), timers());
            waitForTask(made.appUtil->loaded());
            made.cubit = std::make_shared<SRBannerActiveCubit>(made.appUtil, userBloc(),
                std::make_shared<SRBannerLocationCollector>(
                    harness.get<IHttpClient>(), host.value_or(hostAddress()), harness.storage()),
                std::make_shared<SRBannerPersistence>(harness.storage()));
        }
        m_started = true;
        return made;
    }
    // A start that collects at once.
    Start collectedStart(std::optional<QString> host = std::nullopt)
    {
        Start made = start(std::move(host));
        waitForTask(made.cubit->forceCollect());
        harness.settle();
        return made;
    }
    QString stored(const char* key) { return harness.secureStore().values.value(QString::fromLatin1(key)); }
    void store(const char* key, const QString& value)
    {
        harness.secureStore().values.insert(QString::fromLatin1(key), value);
    }

    ReportedErrors errors { true };
    AppHarness harness;

private:
    bool m_started = false;
};

} // namespace sonorell::tests
