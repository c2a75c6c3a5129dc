#pragma once

#include "common/widgets/modal/modal_route.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace sonorell {

class ButtonBase;
class DialogTitle;

// The dark rounded surface every dialog stands on, filling the widget.
void paintDialogSurface(QWidget& dialog);

// The frame of the pop-up dialogs: a dark dialog as wide as the window with the title above and
// the children in a column below, each as wide as the window inside the margins. The window
// behind it is blurred.
class PopupDialogLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr QMargins kDefaultMargins { 40, 0, 40, 0 };
    // The Gaussian sigma of the blur behind the dialog.
    static constexpr double kBackdropSigma = 6;

    PopupDialogLayout(DialogTitle* title, const QList<QWidget*>& children, QMargins margins = kDefaultMargins,
        QWidget* parent = nullptr);

    DialogTitle* dialogTitle() const { return m_title; }

    // The blurred backdrop the frame stands on.
    static ModalRouteOptions routeOptions(bool barrierDismissible = true);
    // Opens a dialog over the window of `context` and waits for the value its route is closed with.
    static QCoro::Task<std::optional<QVariant>> open(QWidget* context, QWidget* dialog,
        bool barrierDismissible = true, std::shared_ptr<const AppScope> scope = nullptr);
    // Closes the route the widget sits in with the value; nothing when it sits in none.
    static void closeRouteOf(QWidget* inside, std::optional<QVariant> result = std::nullopt);

    QSize sizeHint() const override;

    // The button that Enter presses, wherever the focus is in the dialog, as a tap would: a
    // disabled one does nothing. Dialogs that ask a question name none, so no key answers them.
    void setEnterButton(ButtonBase* button);
    ButtonBase* enterButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Adds a child below the others, inside the margins.
    void addChild(QWidget* child);

private:
    DialogTitle* m_title;
    QVBoxLayout* m_children;
    QMargins m_margins;
    QPointer<ButtonBase> m_enterButton;
};

} // namespace sonorell
