#pragma once

#include "utils/service_locator/service_locator.h"

#include <memory>

namespace sonorell::tests {

// The service locator empty for one test, which registers its doubles the way the program
// registers its objects; since entries are never replaced, the locator forgets them afterwards.
// Make it before anything the test registers.
class FreshLocator {
public:
    FreshLocator() { ServiceLocator::resetForTesting(); }
    ~FreshLocator() { ServiceLocator::resetForTesting(); }
    FreshLocator(const FreshLocator&) = delete;
    FreshLocator& operator=(const FreshLocator&) = delete;

    template <ServiceType T> void add(std::shared_ptr<T> object)
    {
        ServiceLocator::instance().registerSingleton<T>(std::move(object));
    }
};

} // namespace sonorell::tests
