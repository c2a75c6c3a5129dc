#pragma once

#include "core/global_data/intent_data.h"
#include "core/navigation/route_rules.h"
#include "app/view/sr_router.h"
#include "support/log_capture.h"
#include "utils/instance_cache/app_scope.h"
#include "widgets/dialogs/dialog_test_support.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace sonorell::tests {

// Stands in for a route's page that is built elsewhere: it keeps the location it was made for.
class TestPage : public QLabel {
public:
    TestPage(QString route, RouteLocation location)
        : QLabel(route)
        , route(std::move(route))
        , location(std::move(location))
    {
    }
    QString route;
    RouteLocation location;
};

// A router over a real intent in a shown window, with test pages for the routes whose pages are
// not its own.
class RouterFixture : public ::testing::Test {
public:
    RouterFixture()
    {
        window.resize(480, 760);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
    }
    ~RouterFixture() override
    {
        if (router) {
            router->dispose();
        }
        router.reset();
        drainDialogEvents();
    }

    SRRouter& startRouter(std::optional<QString> platformRoute = std::nullopt)
    {
        router = SRRouter::create(scope, intent, std::move(platformRoute));
        for (const char* route :
            { RouteRules::kHome, RouteRules::kSplash, RouteRules::kDemoMode, RouteRules::kSharedPreset }) {
            router->registerRoute(QString::fromLatin1(route),
                [this, route](const RouteLocation& location, std::shared_ptr<const AppScope>) {
                    built << QString::fromLatin1(route);
                    return new TestPage(QString::fromLatin1(route), location);
                });
        }
        window.layout()->addWidget(router.get());
        window.show();
        router->start();
        drainDialogEvents();
        return *router;
    }

    TestPage* page() const { return dynamic_cast<TestPage*>(router->page()); }
    QString shownRoute() const { return page() ? page()->route : QString(); }

    InitialisedLogCapture log;
    IntentData intent;
    std::shared_ptr<AppScope> scope = std::make_shared<AppScope>();
    QWidget window;
    std::shared_ptr<SRRouter> router;
    // The test pages made, by route, in order.
    QStringList built;
};

} // namespace sonorell::tests
