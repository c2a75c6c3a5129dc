#pragma once

#include "common/persistence/db.h"
#include "utils/service_locator/service_locator.h"

#include <memory>

namespace sonorell {

// The process-wide instance of a data provider, made on first use over the database that the
// start-up registered. The service locator keeps it, so it lives as long as the database entry.
template <ServiceType Provider, typename Make> std::shared_ptr<Provider> processWideProvider(Make make)
{
    ServiceLocator& locator = ServiceLocator::instance();
    if (!locator.isRegistered<Provider>()) {
        locator.registerSingleton<Provider>(make());
    }
    return locator.get<Provider>();
}

// The same for a provider whose constructor takes the database.
template <ServiceType Provider> std::shared_ptr<Provider> processWideProvider()
{
    return processWideProvider<Provider>(
        [] { return std::make_shared<Provider>(ServiceLocator::instance().get<Db>()); });
}

} // namespace sonorell
