/*
 * Passes the question on to TermsDialog and returns its answer; the context should be a widget.
 */
#include "common/widgets/dialogs/terms_prompt.h"

#include "common/widgets/dialogs/terms_dialog.h"

#include <QWidget>

namespace sonorell {

QCoro::Task<bool> TermsPrompt::ask(QObject* context)
{
    const bool accepted = co_await TermsDialog::open(qobject_cast<QWidget*>(context));
    co_return accepted;
}

} // namespace sonorell
