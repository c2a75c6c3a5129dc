/*
 * Wraps the preset name panel in a popup dialog with a single tab and turns its outcome into a
 * bool. The panel's callbacks first run the caller's function and then close the route with true,
 * which is the value open() waits for.
 */
#include "features/drawer/view/create_preset/create_preset_screen.h"

#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/preset_name_editor.h"
#include "common/widgets/tabs/my_tab_view.h"
#include "common/widgets/tabs/page_view.h"

namespace sonorell {

// The members are built in the order of their declaration, and the tab view needs both the titles
// and the panel, so m_tabView has to stay last.
CreatePresetScreenV2::CreatePresetScreenV2(const QString& title, const QString& initialName,
    PresetBloc& presetBloc, UniverseBloc& universeBloc, CreatePresetTabPanelV2::OnCreate onCreate,
    CreatePresetTabPanelV2::OnOverwrite onOverwrite, QWidget* parent)
    : PopupDialogLayout(
        new DialogTitle({}, QString::fromLatin1(kCloseButtonKey), true), {}, QMargins(), parent)
    , m_titleNames({ title })
    , m_panel(new CreatePresetTabPanelV2(
          presetBloc, universeBloc, initialName,
          [this, onCreate = std::move(onCreate)](const Universe& universe, const QString& name) {
              if (onCreate) {
                  onCreate(universe, name);
              }
              // Closes even when no callback was given, so a true result means the panel reported
              // a name, not that something was stored.
              closeRouteOf(this, true);
          },
          [this, onOverwrite = std::move(onOverwrite)](
              const Universe& universe, const QString& name, const Preset& presetToOverwrite) {
              if (onOverwrite) {
                  onOverwrite(universe, name, presetToOverwrite);
              }
              closeRouteOf(this, true);
          }))
    , m_tabView(new MyTabView(m_titleNames, { m_panel }))
{
    setObjectName(QStringLiteral("create_preset_screen"));
    // The page view takes no height of its own; its one page decides it.
    m_tabView->pageView()->setMinimumHeight(m_panel->sizeHint().height());
    addChild(m_tabView);
    // The focus the dialog gets as it opens goes on to the name field, not to the tab.
    setFocusProxy(m_panel);
    setEnterButton(m_panel->editor()->button());
}

QCoro::Task<bool> CreatePresetScreenV2::open(QWidget* context, CreatePresetScreenV2* dialog)
{
    auto closed = PopupDialogLayout::open(context, dialog);
    const std::optional<QVariant> result = co_await std::move(closed);
    // A route closed without a value yields an empty optional, which counts as false.
    const bool created = result && result->toBool();
    co_return created;
}

} // namespace sonorell
