#pragma once

#include <memory>

namespace sonorell {

class AliasFactory;
class IAliasRepository;
class IAliasService;
class ILocSitMusicRepository;

// What the checks and the doctor's remedies read and change.
class SRIHealthCheckDataProvider {
public:
    virtual ~SRIHealthCheckDataProvider() = default;

    virtual const std::shared_ptr<IAliasRepository>& aliasRepository() const = 0;
    virtual const std::shared_ptr<IAliasService>& aliasService() const = 0;
    // Its data providers of every kind are what the checks read variants through.
    virtual const std::shared_ptr<AliasFactory>& aliasFactory() const = 0;
    virtual const std::shared_ptr<ILocSitMusicRepository>& locSitMusicRepository() const = 0;
};

} // namespace sonorell
