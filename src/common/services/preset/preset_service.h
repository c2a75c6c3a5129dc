#pragma once

#include "common/entities/preset.h"
#include "common/models/global_config/global_config.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

class DbPresetDataDataprovider;
class IAliasRepository;
class IPresetMetadataRepository;

// Turns one preset into another: stores a copy as a new user preset, overwrites a user preset
// with another preset's content, and finds a stored preset by its alias production code. Every
// preset stored here is a user preset. Holds no state of its own.
class PresetService {
public:
    static constexpr const char* kTypeName = "PresetService";
    // How many of the universe's global ambiences a preset takes at most.
    static constexpr int kMaxGlobals = 12;

    PresetService(std::shared_ptr<IPresetMetadataRepository> presetRepository,
        std::shared_ptr<DbPresetDataDataprovider> presetDataProvider,
        std::shared_ptr<IAliasRepository> aliasRepository);

    // Stores a copy of `preset` under a new id and `name`, with the first global ambiences of its
    // universe, and gives it as stored.
    QCoro::Task<Preset> tryCreatePreset(Preset preset, QString name);
    // Replaces the target's content by the source's, keeping the target's id. A factory target
    // raises OverwriteFactoryPresetException and nothing changes.
    QCoro::Task<void> overwrite(Preset target, Preset source);
    // The first stored preset whose "aliasProductionCode" tag is `code`, without universe; none is
    // reported to the exception handler.
    QCoro::Task<std::optional<Preset>> existsPresetByProductionCode(QString code);

    // The preset with its first category tag set to "User"; without a category tag an SRException.
    static Preset convertToUserPreset(const Preset& preset);

private:
    // The global aliases of the preset's universe, first by name, as global ambiences.
    QCoro::Task<std::vector<GlobalConfig>> globalsOfSameUniverse(Preset preset);

    std::shared_ptr<IPresetMetadataRepository> m_presetRepository;
    std::shared_ptr<DbPresetDataDataprovider> m_presetDataProvider;
    std::shared_ptr<IAliasRepository> m_aliasRepository;
};

} // namespace sonorell
