#pragma once

#include "utils/instance_cache/app_scope.h"

#include <QString>
#include <QVariant>

#include <any>
#include <memory>
#include <optional>

class QWidget;

namespace sonorell {

class ModalRoute;

// Moves the application to one of its routes ("/", "/content_update_new", ...) and opens pages
// over the current one. The router provides it in the AppScope; screens ask for it rather than
// knowing the router.
class INavigator {
public:
    static constexpr const char* kTypeName = "INavigator";

    virtual ~INavigator() = default;

    virtual void go(const QString& route) = 0;
    // The same with an object for the route's page (the content update page takes a plan); a
    // navigator that has no use for it drops it.
    virtual void go(const QString& route, std::any extra)
    {
        static_cast<void>(extra);
        go(route);
    }

    // Shows the page over the whole window; the opener awaits `result()` of the returned route.
    virtual ModalRoute* push(QWidget* page, std::shared_ptr<const AppScope> openerScope = nullptr) = 0;
    // Closes the topmost page or dialog with the result; without one it is a step back, which
    // the page may end in its own way before it closes (ModalRoute::dismiss). When none is open, it
    // closes the open drawer. False when there was nothing to close.
    virtual bool pop(std::optional<QVariant> result = std::nullopt) = 0;
    // Closes every page and dialog, then the drawer: back to the route's own page.
    virtual void popUntilRoot() = 0;
};

} // namespace sonorell
