#pragma once

#include "common/widgets/buttons/text_button_base.h"
#include "common/widgets/modal/modal_layer.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace sonorell::tests {

// A shown window of the given size whose modal layer the dialogs open on.
struct DialogWindow {
    explicit DialogWindow(QSize size = { 800, 700 })
    {
        host.resize(size);
        host.show();
    }
    ModalLayer* layer() { return ModalLayer::of(&host); }
    ModalRoute* top() { return layer()->topRoute(); }
    // Closes the open routes, the topmost first.
    void closeAll();
    // Escape as the desktop delivers it: to what has the focus in the window, else the top route.
    void escape();

    QWidget host;
};

inline void drainDialogEvents()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

inline void DialogWindow::escape()
{
    QWidget* focused = host.focusWidget();
    QTest::keyClick(focused ? focused : static_cast<QWidget*>(top()), Qt::Key_Escape);
    drainDialogEvents();
}

inline void DialogWindow::closeAll()
{
    while (layer()->routeCount() > 0) {
        top()->close();
        drainDialogEvents();
    }
}

// The label button of that text below `root`; fails the test when there is none.
inline TextButtonBase* labelled(QWidget* root, const QString& label)
{
    for (TextButtonBase* button : root->findChildren<TextButtonBase*>()) {
        if (button->label() == label && button->isVisibleTo(root)) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
    return nullptr;
}

inline QStringList buttonLabels(QWidget* root)
{
    QStringList labels;
    for (TextButtonBase* button : root->findChildren<TextButtonBase*>()) {
        labels << button->label();
    }
    return labels;
}

// A press and release in the middle of the button's tap area.
inline void tap(ButtonBase* button)
{
    ASSERT_NE(button, nullptr);
    const QPoint centre = button->bodyRect().center().toPoint();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    drainDialogEvents();
}

// A tap on the barrier, away from the dialog.
inline void tapBarrier(ModalRoute* route)
{
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(2, 2));
    drainDialogEvents();
}

} // namespace sonorell::tests
