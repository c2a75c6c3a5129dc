/*
 * Builds a pop-up column of buttons from a table of labels and actions, then shows it as a modal.
 * Each action starts a coroutine detached, so a press returns at once and what it opens runs on
 * its own. The static open makes the screen, hands it to PopupDialogLayout::open and finishes when
 * that task does.
 */
#include "features/drawer/view/advanced/advanced_screen.h"

#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/dialog_title.h"
#include "features/drawer/view/advanced/reset_database_dialog.h"
#include "features/drawer/view/data_storage/data_storage_page.h"
#include "features/drawer/view/log_upload/send_engine_log_screen.h"
#include "features/drawer/view/tutorial/tutorial_screen_v2.h"
#include "common/widgets/file_picker/pick_and_install_preset.h"

#include <QPointer>

namespace sonorell {

namespace {

constexpr int kRowGap = 12;

} // namespace

AdvancedScreen::AdvancedScreen(
    std::shared_ptr<const AppScope> scope, std::function<void()> goToPreviousScreen, QWidget* parent)
    : PopupDialogLayout(new DialogTitle(QStringLiteral("Advanced"), QString::fromLatin1(kCloseButtonKey)), {},
        kDefaultMargins, parent)
    , m_scope(std::move(scope))
    , m_goToPreviousScreen(std::move(goToPreviousScreen))
{
    setObjectName(QStringLiteral("advanced_screen"));
    // The row actions run long after this constructor, so they read the scope and back action
    // through this pointer at the time of the press.
    const QPointer<AdvancedScreen> self(this);
    struct Row {
        const char* label;
        std::function<void()> onPressed;
    };
    // Button order on screen follows this list. A new row needs just a label and an action; the
    // loop below adds its gap.
    QList<Row> rows {
        { "Import Preset", [self] { startDetached(pickAndInstallPreset(self, self->m_scope)); } },
        { "Send Sonorell Log",
            [self] {
                UsageTracker::instance().report(UsageEvent::SendLog);
                startDetached(SendEngineLogScreen::open(self));
            } },
        { "Tutorial", [self] { startDetached(TutorialScreenV2::open(self, self->m_goToPreviousScreen)); } },
        { "Data storage location", [self] { startDetached(DataStoragePage::open(self, self->m_scope)); } },
    };
    // Developer mode is read once, here, so switching it while the screen is open does not add or
    // remove the row.
    if (Util::isDeveloper()) {
        rows.append({ "Reset Database", [self] { startDetached(ResetDatabaseDialog::open(self)); } });
    }
    // One gap stands before the first button and one follows each button, so four rows give five
    // gaps.
    addChild(dialogGap(0, kRowGap));
    for (const Row& row : rows) {
        auto* button = new RoundTextButton({}, QString::fromLatin1(row.label), row.onPressed);
        addChild(centredRow({ button }));
        addChild(dialogGap(0, kRowGap));
    }
}

QCoro::Task<void> AdvancedScreen::open(
    QWidget* context, std::shared_ptr<const AppScope> scope, std::function<void()> goToPreviousScreen)
{
    // The scope is copied, not moved, because the call below still needs it; the back action is
    // moved, as this is its last use.
    auto* screen = new AdvancedScreen(scope, std::move(goToPreviousScreen));
    auto closed = PopupDialogLayout::open(context, screen, true, scope);
    co_await std::move(closed);
}

} // namespace sonorell
