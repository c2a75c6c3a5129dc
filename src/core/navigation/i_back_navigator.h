#pragma once

namespace sonorell {

// Steps back through the pages and dialogs open over the current route.
class IBackNavigator {
public:
    static constexpr const char* kTypeName = "IBackNavigator";

    virtual ~IBackNavigator() = default;

    // Whether something lies over the current route that going back would close.
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
};

} // namespace sonorell
