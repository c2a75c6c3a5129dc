/*
 * Builds the confirmation for deleting the database and shows it on the modal layer. The two
 * buttons are made before the dialog that receives them, so Cancel finds its dialog through a
 * shared handle filled in afterwards.
 */
#include "features/drawer/view/advanced/reset_database_dialog.h"

#include "common/services/usage_tracking/usage_tracker.h"
#include "common/utils/task_utils.h"
#include "common/utils/util.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/alert_dialogs.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/modal/modal_layer.h"

#include <QPointer>

#include <memory>

namespace sonorell {

AlertDialog* ResetDatabaseDialog::build()
{
    // The shared handle outlives build() inside Cancel's callback, and its QPointer turns null
    // once the dialog is destroyed, so a late press does nothing. Capturing the dialog itself is
    // impossible here, since it does not exist yet.
    auto handle = std::make_shared<QPointer<AlertDialog>>();
    auto* cancel = new RoundTextButton(QString::fromLatin1(kCancelKey), QStringLiteral("Cancel"), [handle] {
        if (*handle) {
            if (ModalRoute* route = ModalRoute::of(*handle)) {
                route->close();
            }
        }
    });
    auto* remove = new GradientElevatedButton(QString::fromLatin1(kDeleteKey), QStringLiteral("Delete"), [] {
        // The event is reported before the deletion starts, because the deletion ends the program.
        UsageTracker::instance().report(UsageEvent::ResetDatabase);
        startDetached(Util::deleteDatabase());
    });
    auto* dialog = new AlertDialog(QString::fromLatin1(kTitle), QString::fromLatin1(kText),
        { cancel, dialogGap(kActionGap, 0), remove });
    dialog->setObjectName(QStringLiteral("reset_database_dialog"));
    *handle = dialog;
    return dialog;
}

QCoro::Task<void> ResetDatabaseDialog::open(QWidget* context)
{
    auto closed = ModalLayer::of(context)->open(build());
    co_await std::move(closed);
}

} // namespace sonorell
