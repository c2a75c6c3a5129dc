#pragma once

#include <QString>

#include <any>

namespace sonorell {

// Moves the application to one of its routes ("/", "/content_update_new", ...). The router
// provides it in the AppScope; screens ask for it rather than knowing the router.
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
};

} // namespace sonorell
