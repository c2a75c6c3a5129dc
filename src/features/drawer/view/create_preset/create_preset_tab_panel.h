#pragma once

#include "common/blocs/preset/preset_bloc.h"
#include "common/blocs/universe/universe_bloc.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace sonorell {

class PresetNameEditor;

// The name editor of a new preset: "Save" creates it under the name as typed, "Overwrite" stores
// it over the preset of that name; neither does anything until a universe is selected.
class CreatePresetTabPanelV2 : public QWidget {
    Q_OBJECT

public:
    using OnCreate = std::function<void(const Universe& universe, const QString& newPresetName)>;
    using OnOverwrite = std::function<void(
        const Universe& universe, const QString& newPresetName, const Preset& presetToOverwrite)>;
    static constexpr const char* kOverwriteWarning
        = "This name is already in use, if you proceed, the preset will be overwritten.";

    // An empty `initialName` starts with an empty field, any other with the name made from it.
    CreatePresetTabPanelV2(PresetBloc& presetBloc, UniverseBloc& universeBloc, const QString& initialName,
        OnCreate onCreate, OnOverwrite onOverwrite, QWidget* parent = nullptr);

    PresetNameEditor* editor() const { return m_editor; }

private:
    void handle(const QString& name, const std::optional<Preset>& presetToOverwrite);

    QPointer<UniverseBloc> m_universeBloc;
    OnCreate m_onCreate;
    OnOverwrite m_onOverwrite;
    PresetNameEditor* m_editor;
};

} // namespace sonorell
