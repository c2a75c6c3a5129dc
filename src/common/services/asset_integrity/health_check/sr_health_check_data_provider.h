/*
 * Bundles the repositories, the alias service and the alias factory that health checks read from,
 * so that a check needs just one constructor argument. It holds shared ownership of the four
 * objects and hands them out through the interface's getters without any logic of its own.
 */
#pragma once

#include "common/services/asset_integrity/health_check/sri_health_check_data_provider.h"

namespace sonorell {

class SRHealthCheckDataProvider : public SRIHealthCheckDataProvider {
public:
    SRHealthCheckDataProvider(std::shared_ptr<IAliasRepository> aliasRepository,
        std::shared_ptr<IAliasService> aliasService, std::shared_ptr<AliasFactory> aliasFactory,
        std::shared_ptr<ILocSitMusicRepository> locSitMusicRepository)
        : m_aliasRepository(std::move(aliasRepository))
        , m_aliasService(std::move(aliasService))
        , m_aliasFactory(std::move(aliasFactory))
        , m_locSitMusicRepository(std::move(locSitMusicRepository))
    {
    }

    // Like the getters below, this returns a reference to the member: it stays valid as long as
    // this provider, and a caller that needs the object for longer has to copy the pointer.
    const std::shared_ptr<IAliasRepository>& aliasRepository() const override { return m_aliasRepository; }
    const std::shared_ptr<IAliasService>& aliasService() const override { return m_aliasService; }
    const std::shared_ptr<AliasFactory>& aliasFactory() const override { return m_aliasFactory; }
    const std::shared_ptr<ILocSitMusicRepository>& locSitMusicRepository() const override
    {
        return m_locSitMusicRepository;
    }

private:
    std::shared_ptr<IAliasRepository> m_aliasRepository;
    std::shared_ptr<IAliasService> m_aliasService;
    std::shared_ptr<AliasFactory> m_aliasFactory;
    std::shared_ptr<ILocSitMusicRepository> m_locSitMusicRepository;
};

} // namespace sonorell
