#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace sonorell {

// Escape and the mouse's back button on a page behind a route, where no route of its own steps
// back: both run the page's own way out, as its Close button does, while the page is shown; the
// back button also where the page lies inside another (its bar). The page takes the focus when it
// shows with nothing focused outside an open dialog, so that Escape reaches it.
class PageBackAction : public QObject {
    Q_OBJECT

public:
    // The action decides itself whether the page offers a way out just then. The page owns the
    // returned object.
    static PageBackAction* install(QWidget* page, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageBackAction(QWidget* page, std::function<void()> action);
    void takeFocus();

    QWidget* m_page;
    std::function<void()> m_action;
};

} // namespace sonorell
