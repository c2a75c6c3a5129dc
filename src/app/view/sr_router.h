#pragma once

#include "core/navigation/i_navigator.h"
#include "core/navigation/route_rules.h"
#include "utils/instance_cache/app_scope.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace sonorell {

class IntentData;
class SnackBarMessenger;
class SRNavigator;

// Shows the page of the current location and replaces it on every navigation; what is open over
// a page closes with it. Each navigation first runs the redirect, and the redirect runs again on
// the current location whenever the pending file intent changes.
class SRRouter : public QWidget, public INavigator {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SRRouter";

    // Makes the page of a location; the scope is the router's, with the navigator in it.
    using PageFactory
        = std::function<QWidget*(const RouteLocation& location, std::shared_ptr<const AppScope> scope)>;

    // `scope` holds what the pages need; the router adds itself, the window's navigator and its
    // messenger. `platformRoute` is the route handed over at start, if any.
    //
    // The returned pointer is the router's one owner: the router's scope shares it with the pages
    // and with the instance caches of their actions, so the router lives until the last of them
    // lets go, also when an action resumes after the application is gone. The owner disposes it
    // before letting go; a widget parent never deletes it.
    static std::shared_ptr<SRRouter> create(std::shared_ptr<const AppScope> scope, IntentData& intent,
        std::optional<QString> platformRoute = std::nullopt, QWidget* parent = nullptr);
    ~SRRouter() override;

    // Deletes the page, leaves the widget tree and lets go of the scope, which breaks the scope's
    // hold on the router; navigations after it show nothing. Runs once.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // The lookups of the instance cache for the router, the navigator and the messenger.
    static void registerBuiltIns();

    // A later registration for the same path replaces the earlier one.
    void registerRoute(const QString& path, PageFactory factory);
    // Replaces the redirect of the pending file intent and of preset file locations.
    void setRedirect(RedirectRule rule);
    // Shows the first location; navigations before it are not possible.
    void start();

    void go(const QString& route) override;
    void go(const QString& route, std::any extra) override;
    // Pages and dialogs over the current page go through the window's navigator.
    ModalRoute* push(QWidget* page, std::shared_ptr<const AppScope> openerScope = nullptr) override;
    bool pop(std::optional<QVariant> result = std::nullopt) override;
    void popUntilRoot() override;

    const std::optional<RouteLocation>& location() const { return m_location; }
    QWidget* page() const { return m_page; }
    const std::shared_ptr<AppScope>& scope() const { return m_scope; }
    SRNavigator& navigator() const { return *m_navigator; }

Q_SIGNALS:
    // A new page shows, for the location now current.
    void locationChanged();

private:
    SRRouter(std::shared_ptr<const AppScope> scope, IntentData& intent, std::optional<QString> platformRoute,
        QWidget* parent);

    void navigate(RouteLocation location);
    void refresh();
    void show(const RouteResolution& resolution);
    void showPage(const RouteLocation& location, const PageFactory& factory);
    void showError(const QString& error);

    std::shared_ptr<AppScope> m_scope;
    IntentData& m_intent;
    std::optional<QString> m_platformRoute;
    std::shared_ptr<SRNavigator> m_navigator;
    std::shared_ptr<SnackBarMessenger> m_messenger;
    RedirectRule m_redirect;
    QHash<QString, PageFactory> m_routes;
    std::optional<RouteLocation> m_location;
    QPointer<QWidget> m_page;
    // Pages replaced but not yet deleted: they hold the router through their scope, so they go
    // before the router is let go (as its children they would otherwise be deleted twice).
    QList<QPointer<QWidget>> m_retiring;
    bool m_disposed = false;
    // Set as the destructor starts, whoever deletes the router (its owner or a widget parent): a
    // last owning pointer let go after that must not delete it again.
    std::shared_ptr<bool> m_deleted = std::make_shared<bool>(false);
};

} // namespace sonorell
