#pragma once

#include "common/entities/preset.h"
#include "common/exception_handling/exceptions/content_exceptions.h"
#include "common/models/universe/universe.h"
#include "common/repositories/reactive.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace sonorell {

using PresetList = std::vector<Preset>;

// The presets of the selected universe for the state holders. The database is the only source of
// the list; a user preset file mirrors the record of a preset added here. A preset is named by the
// text of its data's id. The stream carries the repository's own live list.
class IPresetMetadataRepository : public Reactive<PresetList> {
public:
    static constexpr const char* kTypeName = "IPresetMetadataRepository";

    // The stored presets whose universe tag is the universe's tag, each given the universe;
    // replaces the list and publishes it.
    virtual QCoro::Task<std::shared_ptr<const PresetList>> loadPresets(Universe universe) = 0;
    // Every stored preset, without universe; the kept list is not touched.
    virtual QCoro::Task<PresetList> loadAllPresets() = 0;
    // The kept list itself: later changes show through it.
    virtual std::shared_ptr<const PresetList> presets() const = 0;
    virtual QCoro::Task<std::optional<Preset>> find(QString id) = 0;
    // Reloads every stored preset into the list without publishing, then looks the id up there.
    virtual QCoro::Task<bool> exists(QString id) = 0;
    // Record, then user preset file; the preset goes first and the list is published.
    virtual QCoro::Task<void> addPreset(Preset preset) = 0;
    // Updates the record and rewrites an existing user file from what is read back; the preset
    // goes first and the list is published.
    virtual QCoro::Task<void> editPreset(Preset preset) = 0;
    // Rewrites an existing user file from the given data and moves the preset first; neither the
    // database nor the stream is touched.
    virtual QCoro::Task<void> editPresetScene(Preset preset) = 0;
    // Fails before anything is deleted when the id is not in the list.
    virtual QCoro::Task<void> deletePreset(QString id) = 0;
    // None when there is no record or the read fails.
    virtual QCoro::Task<std::optional<PresetData>> getPresetData(QString id) = 0;
    // Gives the default win and lose specials to every stored preset without specials.
    virtual QCoro::Task<void> migrateWinLoseMusic() = 0;
    virtual const std::vector<PresetInvalidException>& errors() const = 0;
    virtual void resetErrors() = 0;
};

} // namespace sonorell
