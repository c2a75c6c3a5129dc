/*
 * Hosts the preset name editor and passes its result on with the selected universe. The editor's
 * callback lands in handle, which reads the universe at that moment, not when the panel was built,
 * and then picks the create or the overwrite callback.
 */
#include "features/drawer/view/create_preset/create_preset_tab_panel.h"

#include "common/entities/naming/name_rules.h"
#include "common/widgets/dialogs/preset_name_editor.h"

#include <QVBoxLayout>

namespace sonorell {

namespace {

QString startingName(const PresetBloc& presetBloc, const QString& initialName)
{
    if (initialName.isEmpty()) {
        return {};
    }
    // Without a loaded list there is nothing to count against: the copy starts with the name
    // as given rather than with a made-up number.
    const PresetLoadedState* loaded = loadedStateOf(presetBloc.state());
    // The list is read once, while the panel is built, so presets added later don't change the
    // suggested name.
    return loaded ? generateName(*loaded->presets, initialName) : initialName;
}

} // namespace

CreatePresetTabPanelV2::CreatePresetTabPanelV2(PresetBloc& presetBloc, UniverseBloc& universeBloc,
    const QString& initialName, OnCreate onCreate, OnOverwrite onOverwrite, QWidget* parent)
    : QWidget(parent)
    , m_universeBloc(&universeBloc)
    , m_onCreate(std::move(onCreate))
    , m_onOverwrite(std::move(onOverwrite))
    , m_editor(new PresetNameEditor(presetBloc,
          { .label = QStringLiteral("Preset name"),
              .labelAlignment = Qt::AlignLeft | Qt::AlignVCenter,
              .hint = QStringLiteral("type here..."),
              .overwriteWarning = QString::fromLatin1(kOverwriteWarning),
              .fieldKey = QStringLiteral("create_preset_name_textfield_key"),
              .buttonKey = QStringLiteral("menu_presets_add_save_button_key") },
          startingName(presetBloc, initialName),
          [this](const QString& name, const std::optional<Preset>& overwrite) { handle(name, overwrite); }))
{
    setObjectName(QStringLiteral("create_preset_tab_panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->addWidget(m_editor);
    // Focus given to the panel goes on to the editor, which the dialog's own focus proxy relies
    // on.
    setFocusProxy(m_editor);
}

void CreatePresetTabPanelV2::handle(const QString& name, const std::optional<Preset>& presetToOverwrite)
{
    // The QPointer turns null when the bloc is deleted, and the press is then ignored.
    if (!m_universeBloc) {
        return;
    }
    const auto* selected = std::get_if<UniverseSelectedState>(&m_universeBloc->state());
    if (!selected) {
        return;
    }
    // A copy, so the callback's universe stays valid even if the callback makes the bloc change
    // its state.
    const Universe universe = selected->universe;
    // A given preset always means overwrite: with no overwrite callback nothing happens, and it
    // doesn't fall back to creating.
    if (presetToOverwrite) {
        if (m_onOverwrite) {
            m_onOverwrite(universe, name, *presetToOverwrite);
        }
    } else if (m_onCreate) {
        m_onCreate(universe, name);
    }
}

} // namespace sonorell
