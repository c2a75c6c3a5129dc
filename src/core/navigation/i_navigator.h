#pragma once

#include <QString>

namespace sonorell {

// Moves the application to one of its routes ("/", "/content_update_new", ...). The router
// provides it in the AppScope; screens ask for it rather than knowing the router.
class INavigator {
public:
    static constexpr const char* kTypeName = "INavigator";

    virtual ~INavigator() = default;

    virtual void go(const QString& route) = 0;
};

} // namespace sonorell
