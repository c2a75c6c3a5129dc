#pragma once

// The splash and demo-mode pages behind the real router in a shown window, over the application
// harness: the real holders of the root scope, the loopback back end and virtual time. The pages
// the two leave for are recording pages here.

#include "common/services/asset_metadata/catalogue_fixture.h"

#include "common/blocs/demo_mode/demo_mode_bloc.h"
#include "common/blocs/user/user_bloc.h"
#include "common/data_providers/user/db_user_data_provider.h"
#include "common/models/user/user_factory.h"
#include "common/repositories/user/user_repository.h"
#include "common/utils/task_utils.h"
#include "common/services/server_config/sr_server_config_provider.h"
#include "core/global_data/global_data.h"
#include "core/navigation/route_rules.h"
#include "core/startup/startup_check/i_terms_prompt.h"
#include "core/startup/startup_check/i_version_check_prompt.h"
#include "platform/i_start_link_source.h"
#include "app/view/sr_router.h"
#include "support/app_harness.h"
#include "support/recording_exit.h"
#include "support/reported_errors.h"
#include "common/data_providers/persistent_storage/persistent_storage_keys.h"
#include "utils/service_locator/service_locator.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace sonorell::tests {

// Records the order in which the checks' dialogs were asked for.
struct PromptLog {
    QStringList asked;
};

class RecordingTermsPrompt final : public ITermsPrompt {
public:
    explicit RecordingTermsPrompt(std::shared_ptr<PromptLog> log)
        : m_log(std::move(log))
    {
    }
    QCoro::Task<bool> ask(QObject*) override
    {
        m_log->asked << QStringLiteral("terms");
        co_return answer;
    }
    bool answer = true;

private:
    std::shared_ptr<PromptLog> m_log;
};

class RecordingVersionPrompt final : public IVersionCheckPrompt {
public:
    explicit RecordingVersionPrompt(std::shared_ptr<PromptLog> log)
        : m_log(std::move(log))
    {
    }
    QCoro::Task<bool> ask(QObject*, QString, QString required) override
    {
        m_log->asked << QStringLiteral("version ") + required;
        co_return answer;
    }
    bool answer = true;

private:
    std::shared_ptr<PromptLog> m_log;
};

// The argument a file link or a route arrives as.
class GivenStartLink final : public IStartLinkSource {
public:
    std::optional<QString> argument() const override { return link ? link : route; }
    std::optional<QString> link;
    std::optional<QString> route;
};

// Stands in for the page of a route the pages leave for; keeps its location.
class RecordingPage : public QLabel {
public:
    explicit RecordingPage(RouteLocation location)
        : QLabel(location.text())
        , location(std::move(location))
    {
    }
    RouteLocation location;
};

class SplashDemoFixture : public ::testing::Test {
public:
    SplashDemoFixture()
    {
        window.resize(800, 700);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        GlobalData::instance().intent.clearInitialFileIntent();
    }
    ~SplashDemoFixture() override
    {
        if (router) {
            router->dispose();
        }
        router.reset();
        drainDialogEvents();
        GlobalData::instance().intent.clearInitialFileIntent();
        harness.stop();
    }

    // The scope of the pages: the harness's root with the test's prompts and start link.
    std::shared_ptr<AppScope> pageScope()
    {
        auto scope = harness.childScope();
        scope->provide<ITermsPrompt>(termsPrompt);
        scope->provide<IVersionCheckPrompt>(versionPrompt);
        scope->provide<IStartLinkSource>(startLink);
        return scope;
    }

    SRRouter& startRouter(std::optional<QString> platformRoute = std::nullopt)
    {
        makeRouter(std::move(platformRoute));
        router->start();
        drainDialogEvents();
        return *router;
    }

    // The router in the shown window, not started yet.
    void makeRouter(std::optional<QString> platformRoute)
    {
        router = SRRouter::create(pageScope(), routerIntent, std::move(platformRoute));
        for (const char* route :
            { RouteRules::kHome, RouteRules::kContentUpdate, RouteRules::kSharedPreset }) {
            router->registerRoute(QString::fromLatin1(route),
                [this](const RouteLocation& location, std::shared_ptr<const AppScope>) {
                    visits << location;
                    return new RecordingPage(location);
                });
        }
        window.layout()->addWidget(router.get());
        window.show();
    }

    // The path of the location shown now.
    QString shownPath() const
    {
        return router && router->location() ? router->location()->path() : QString();
    }
    bool runUntilShown(const char* path)
    {
        return harness.runUntil([this, path] { return shownPath() == QLatin1String(path); });
    }

    // A server configuration that asks for a newer app version than this one.
    void requireNewerVersion()
    {
        ScriptedResponse response;
        response.body
            = "meta: {version: \"1\", type: config}\nconfig:\n  default: {last_valid_version: \"99.0\"}\n";
        harness.contentHost().setResponse(
            "GET", QString::fromLatin1(SRServerConfigProvider::kConfigPath), response);
    }

    // A back-end catalogue of one location that no account owns, so that demo mode's plan is
    // empty.
    // With a gate, the catalogue's first list waits for it.
    void serveEmptyAccount(std::shared_ptr<ResponseGate> gate = nullptr)
    {
        Catalogue catalogue;
        catalogue.add({ 1, { QStringLiteral("aliasProductionCode=LOC-1") } });
        LoopbackBackend& backend = harness.backend();
        ScriptedResponse aliases = ScriptedResponse::json(body(Json { { "data", catalogue.aliases } }));
        aliases.gate = std::move(gate);
        backend.setRoute(QStringLiteral("/api/v1/aliases"), aliases);
        backend.setRouteJson(QStringLiteral("/api/v1/assetVariants"), body(catalogue.variants));
        backend.setRouteJson(QStringLiteral("/api/v1/assets"), body(Json { { "data", catalogue.assets } }));
        backend.setRouteJson(
            QStringLiteral("/api/v1/customer/ownedAliases"), body(Json { { "aliases", Json::array() } }));
        backend.setRouteJson(QStringLiteral("/api/v1/avdl"), body(Json::array()));
    }

    // The shared anonymous account stored as the last user, as an earlier start leaves it, so
    // that the back end's calls at the root scope's start have an account.
    void storeAnonymousUser()
    {
        const auto factory = ServiceLocator::instance().get<UserFactory>();
        UserRepository users(std::make_shared<DbUserDataProvider>(harness.timers()), factory);
        waitForTask(users.addUser(factory->createAnonymousUser()));
    }

    // Demo mode as a restart finds it: on, with the user from before it.
    void storeDemoModeOn()
    {
        storeAnonymousUser();
        waitForTask(harness.storage().writeBool(PersistentStorageKeys::demoModeCubitState, true));
        waitForTask(harness.storage().writeString(
            PersistentStorageKeys::preDemoUserCubitUserId, QStringLiteral("u-1")));
    }

    // The user state's start, then an individual login, until that account is signed in.
    void signInIndividually(const QString& name, const QString& password)
    {
        user().add(UserInitiated());
        ASSERT_TRUE(
            harness.runUntil([this] { return std::holds_alternative<UserLoggedInState>(user().state()); }));
        user().add(UserIndividualLoggedIn(name, password));
        ASSERT_TRUE(harness.runUntil([this] {
            const auto* signedIn = std::get_if<UserLoggedInState>(&user().state());
            return signedIn && !signedIn->user.isAnonymous();
        }));
    }

    UserBloc& user() { return *harness.get<UserBloc>(); }
    DemoModeBloc& demoMode() { return *harness.get<DemoModeBloc>(); }

    ReportedErrors errors { true };
    AppHarness harness;
    RecordingExit& exit = harness.exits();
    std::shared_ptr<PromptLog> prompts = std::make_shared<PromptLog>();
    std::shared_ptr<RecordingTermsPrompt> termsPrompt = std::make_shared<RecordingTermsPrompt>(prompts);
    std::shared_ptr<RecordingVersionPrompt> versionPrompt = std::make_shared<RecordingVersionPrompt>(prompts);
    std::shared_ptr<GivenStartLink> startLink = std::make_shared<GivenStartLink>();
    // The router's own: the pending file intent the pages read is the program's.
    IntentData routerIntent;
    QWidget window;
    std::shared_ptr<SRRouter> router;
    QList<RouteLocation> visits;
};

} // namespace sonorell::tests
