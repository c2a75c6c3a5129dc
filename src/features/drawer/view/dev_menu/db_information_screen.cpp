/*
 * Builds a column of buttons from a fixed table list and turns a tap into a viewer for that
 * table's key, with two maintenance actions at the end. The list is the one source for button
 * order, labels and the lookup by label. The wheel entry also depends on the preset state: it
 * shows only while a preset is selected, and that preset goes along to its viewer. Handlers run
 * after the constructor, so those that need the screen hold a guarded pointer, and asynchronous
 * work starts detached.
 */
#include "features/drawer/view/dev_menu/db_information_screen.h"

#include "common/blocs/install/install_bloc.h"
#include "common/blocs/install/install_event.h"
#include "common/blocs/preset/preset_bloc.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/binding/state_binding.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/drawer/view/dev_menu/data_display_screen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace sonorell {

namespace {

struct TableButton {
    const char* label;
    // The wheel is recognised by this key and not by its label, so changing it means changing both
    // comparisons in the constructor too.
    const char* table;
};

// In the menu's order; the wheel's place is after "LocSits".
const TableButton kTables[] = {
    { "Aliases", "AliasSchema" },
    { "LocSits", "LocSitMusicMapSchema" },
    { DbInformationScreen::kWheelButton, "LocSitWheel" },
    { "Local Assets", "LocalAssetSchema" },
    { "Music Assets", "MusicAssetSchema" },
    { "Global Assets", "GlobalAssetSchema" },
    { "Sound Assets", "SoundAssetSchema" },
    { "Presets", "PresetDataSchema" },
    { "Configurations", "ConfigurationSchema" },
    { "Skin Assets", "SkinAssetSchema" },
    { "User(s)", "UserSchema" },
};

} // namespace

DbInformationScreen::DbInformationScreen(std::shared_ptr<const AppScope> scope, QWidget* parent)
    : DevScreenFrame({}, parent)
    , m_scope(std::move(scope))
    , m_presets(m_scope->get<PresetBloc>())
    , m_installs(m_scope->get<InstallQueue>())
{
    setObjectName(QStringLiteral("db_information_screen"));
    QPointer<DbInformationScreen> self(this);
    QList<QWidget*> column;
    for (const TableButton& entry : kTables) {
        const QString table = QString::fromLatin1(entry.table);
        auto* button = new RoundTextButton({}, QString::fromLatin1(entry.label), [self, table] {
            if (!self) {
                return;
            }
            // Read at the tap and not when the button is made, so the viewer gets the preset
            // selected at that moment.
            std::optional<PresetSelectedState> preset;
            if (const auto* selected = std::get_if<PresetSelectedState>(&self->m_presets->state())) {
                preset = *selected;
            }
            startDetached(DataDisplayScreen::open(
                self, table, table == QLatin1String("LocSitWheel") ? preset : std::nullopt));
        });
        // updateWheelButton() uses m_wheel without a null check, so the list must keep its
        // LocSitWheel entry.
        if (table == QLatin1String("LocSitWheel")) {
            m_wheel = button;
        }
        m_buttons << button;
        column << button;
    }
    auto* load = new RoundTextButton({}, QStringLiteral("Load UserPresets"), [self] {
        if (self) {
            self->loadUserPresets();
        }
    });
    auto* reset = new RoundTextButton({}, QStringLiteral("Reset Database"), [self] {
        if (self) {
            self->confirmReset();
        }
    });
    m_buttons << load << reset;
    column << load << reset;
    body()->addWidget(devButtonColumn(column), 1);

    bindState<PresetBloc>(*this, *m_presets, [this](const PresetStates&) { updateWheelButton(); });
    // Sets the first visibility directly; the binding above serves later changes.
    updateWheelButton();
}

QCoro::Task<void> DbInformationScreen::open(QWidget* context, std::shared_ptr<const AppScope> scope)
{
    auto closed = DevScreenFrame::open(context, new DbInformationScreen(scope), scope);
    co_await std::move(closed);
}

QString DbInformationScreen::tableFor(const QString& buttonLabel)
{
    for (const TableButton& entry : kTables) {
        if (buttonLabel == QLatin1String(entry.label)) {
            return QString::fromLatin1(entry.table);
        }
    }
    // An unknown label gives a null string. The match is exact: "Presets" gives
    // "PresetDataSchema", but "presets" gives nothing.
    return {};
}

void DbInformationScreen::updateWheelButton()
{
    m_wheel->setVisible(std::holds_alternative<PresetSelectedState>(m_presets->state()));
}

void DbInformationScreen::loadUserPresets()
{
    m_installs->add(UserPresetInstallationEvent());
    // This dialog and the developer menu below it.
    ModalLayer* layer = ModalLayer::of(this);
    // The layer is looked up before this call, while the screen is still in it. The code after it
    // counts on this screen's route being off the layer already, so that the top route is the one
    // beneath.
    closeScreen();
    if (ModalRoute* below = layer->topRoute()) {
        below->close();
    }
}

void DbInformationScreen::confirmReset()
{
    // The buttons need the dialog's widget before it exists. They share this holder, which is
    // filled once the layout is built and turns null if the layout is deleted.
    auto dialog = std::make_shared<QPointer<QWidget>>();
    auto* remove = new GradientElevatedButton(
        {}, QStringLiteral("Delete"), [] { startDetached(Util::deleteDatabase()); });
    auto* cancel = new RoundTextButton(
        {}, QStringLiteral("Cancel"), [dialog] { PopupDialogLayout::closeRouteOf(*dialog); });
    const QList<QWidget*> children { dialogGap(0, 18),
        dialogText(QString::fromLatin1(kResetText), 14, QFont::Medium), dialogGap(0, 25),
        centredRow({ cancel, remove }), dialogGap(0, 12) };
    auto* layout
        = new PopupDialogLayout(new DialogTitle(QString::fromLatin1(kResetTitle), {}, true), children);
    *dialog = layout;
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its frame, while captures would die with the temporary lambda at the first
    // suspension.
    startDetached(
        [](QWidget* context, QWidget* content, std::shared_ptr<const AppScope> scope) -> QCoro::Task<void> {
            auto closed = PopupDialogLayout::open(context, content, true, std::move(scope));
            co_await std::move(closed);
        }(this, layout, m_scope));
}

} // namespace sonorell
