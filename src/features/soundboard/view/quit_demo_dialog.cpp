/*
 * Shows a modal question and, once confirmed, runs the asynchronous quit it was given. A mode
 * value drives the dialog: setMode derives the visibility of the children from it, and paintEvent
 * reads it too. The normal path goes from asking to busy and then closes; a failure leads to the
 * failed mode, where Close takes the place of the other two buttons. The quit runs in a coroutine
 * that may outlive the dialog.
 */
#include "features/soundboard/view/quit_demo_dialog.h"

#include "common/exception_handling/base_exception.h"
#include "common/utils/task_utils.h"
#include "common/widgets/buttons/gradient_elevated_button.h"
#include "common/widgets/buttons/round_text_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/indicators/loading_indicator.h"
#include "common/widgets/modal/modal_layer.h"
#include "features/soundboard/services/quit_demo_mode.h"
#include "utils/logger/logger.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace sonorell {

QuitDemoDialog::QuitDemoDialog(std::shared_ptr<QuitDemoMode> quit, QWidget* parent)
    : QWidget(parent)
    , m_quit(std::move(quit))
{
    setObjectName(QStringLiteral("quit_demo_dialog"));
    setFixedSize(440, 240);
    m_title = dialogText(QStringLiteral("Quit Demo"), 20, QFont::DemiBold);
    m_message
        = dialogText(QStringLiteral("You are about to leave the demo mode. This will remove demo content "
                                    "and restore your previous content."),
            14, QFont::Normal);
    m_confirm = new GradientElevatedButton({}, QStringLiteral("Confirm"), [this] { confirm(); });
    m_cancel = new RoundTextButton({}, QStringLiteral("Cancel"), [this] { closeRoute(); });
    m_close = new RoundTextButton({}, QStringLiteral("Close"), [this] { closeRoute(); });
    m_actions = centredRow({ m_confirm, dialogGap(kButtonGap, 0), m_cancel, m_close });
    m_loading = new LoadingIndicator();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(m_title);
    column->addWidget(m_message, 1);
    column->addWidget(m_actions);
    column->addWidget(m_loading, 1);
    // Comes last because setMode dereferences the widgets created above.
    setMode(Mode::asking);
}

ModalRoute* QuitDemoDialog::open(QWidget* context, std::shared_ptr<QuitDemoMode> quit)
{
    // With a sigma of 5 the radius below comes to 4.5 / 0.57735, about 7.79.
    ModalRouteOptions options;
    options.barrierDismissible = false;
    options.barrierColor = QColor::fromRgbF(0, 0, 0, 0.3F);
    // The layer takes a blur radius: this one gives the sigma.
    options.backdropBlurRadius = (kBackdropSigma - 0.5) / 0.57735;
    return ModalLayer::of(context)->push(new QuitDemoDialog(std::move(quit)), options);
}

void QuitDemoDialog::setMode(Mode mode)
{
    m_mode = mode;
    const bool busy = mode == Mode::busy;
    m_title->setVisible(!busy);
    m_message->setVisible(!busy);
    m_actions->setVisible(!busy);
    m_confirm->setVisible(mode == Mode::asking);
    m_cancel->setVisible(mode == Mode::asking);
    m_close->setVisible(mode == Mode::failed);
    // The gap is found by its object name. It goes with Confirm and Cancel, so that Close stands
    // alone in the row.
    if (QWidget* gap = m_actions->findChild<QWidget*>(QStringLiteral("gap"))) {
        gap->setVisible(mode == Mode::asking);
    }
    m_loading->setVisible(busy);
    // The surface is painted in some modes and not in others, so a mode change needs a repaint.
    update();
}

void QuitDemoDialog::confirm()
{
    // Nothing returns to asking after construction, so one dialog starts the quit at most once.
    if (m_mode != Mode::asking) {
        return;
    }
    setMode(Mode::busy);
    startDetached(runQuit(this, m_quit));
}

// Static, with its arguments taken by value: they live in the coroutine frame, so the quit can
// finish after the dialog is gone.
QCoro::Task<void> QuitDemoDialog::runQuit(QPointer<QuitDemoDialog> dialog, std::shared_ptr<QuitDemoMode> quit)
{
    std::optional<QString> failure;
    try {
        auto run = quit->run();
        co_await std::move(run);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (failure) {
        // Logged before the dialog is checked, so the failure is recorded even when nobody is left
        // to see it.
        Logger().warning(LogModule::general, QStringLiteral("Quit demo failed: ") + *failure);
    }
    // The dialog may have been destroyed during the wait; the QPointer is then null.
    if (!dialog) {
        co_return;
    }
    if (failure) {
        dialog->showFailure(*failure);
    } else {
        dialog->closeRoute();
    }
}

void QuitDemoDialog::showFailure(const QString& text)
{
    m_message->setText(text);
    setMode(Mode::failed);
}

void QuitDemoDialog::closeRoute()
{
    PopupDialogLayout::closeRouteOf(this);
}

void QuitDemoDialog::paintEvent(QPaintEvent*)
{
    // While busy no surface is drawn, which leaves the indicator standing directly on the
    // backdrop.
    if (m_mode != Mode::busy) {
        paintDialogSurface(*this);
    }
}

} // namespace sonorell
