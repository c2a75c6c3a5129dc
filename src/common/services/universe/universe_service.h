#pragma once

#include <QStringList>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class DbPresetDataDataprovider;
class IUniverseDataProvider;
class IUniverseRepository;

// Keeps the stored universes in step with the installed presets: creates the universes that
// presets need and deletes the ones the program made that nothing needs any more.
class UniverseService {
public:
    static constexpr const char* kTypeName = "UniverseService";

    UniverseService(std::shared_ptr<DbPresetDataDataprovider> presetDataProvider,
        std::shared_ptr<IUniverseDataProvider> universeDataProvider,
        std::shared_ptr<IUniverseRepository> universeRepository);
    virtual ~UniverseService() = default;

    // `aliasProductionCodes`: the codes of every installed alias; only presets among them count.
    // Universes installed from content (they have a back-end hash) are never deleted here.
    // Errors of the providers pass to the caller.
    virtual QCoro::Task<void> createAllUniverses(QStringList aliasProductionCodes);

    const std::shared_ptr<IUniverseRepository>& universeRepository() const { return m_universeRepository; }

private:
    std::shared_ptr<DbPresetDataDataprovider> m_presetDataProvider;
    std::shared_ptr<IUniverseDataProvider> m_universeDataProvider;
    std::shared_ptr<IUniverseRepository> m_universeRepository;
};

} // namespace sonorell
