#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "features/drawer/view/create_preset/create_preset_tab_panel.h"

#include <QStringList>

namespace sonorell {

class MyTabView;

// The dialog that names a new preset, as a copy or empty: one tab with the name editor. It closes
// with true once a press has reached the caller's callback.
class CreatePresetScreenV2 : public PopupDialogLayout {
    Q_OBJECT

public:
    static constexpr const char* kCloseButtonKey = "menu_close_button_key";

    CreatePresetScreenV2(const QString& title, const QString& initialName, PresetBloc& presetBloc,
        UniverseBloc& universeBloc, CreatePresetTabPanelV2::OnCreate onCreate,
        CreatePresetTabPanelV2::OnOverwrite onOverwrite, QWidget* parent = nullptr);

    const QStringList& titleNames() const { return m_titleNames; }
    MyTabView* tabView() const { return m_tabView; }
    CreatePresetTabPanelV2* panel() const { return m_panel; }

    // Shown over the window of `context`, dismissible from outside: true when a name was taken.
    static QCoro::Task<bool> open(QWidget* context, CreatePresetScreenV2* dialog);

private:
    QStringList m_titleNames;
    CreatePresetTabPanelV2* m_panel;
    MyTabView* m_tabView;
};

} // namespace sonorell
