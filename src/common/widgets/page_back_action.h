#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

namespace sonorell {

// How an event counts as the desktop's way back: Escape or the mouse's back button. A held Escape
// repeats its press; the repeats are the same press, so they take no step of their own (they would
// answer, or ask again, the question the first press brought).
enum class BackPress { none, press, repeat };
BackPress backPressOf(const QEvent& event);

// Escape and the mouse's back button on a page behind a route, where no route of its own steps
// back: both run the page's own way out, as its Close button does, while the page is shown; the
// back button also where the page lies inside another (its bar). A held Escape runs it once. The
// page takes the focus when it shows with nothing focused outside an open dialog, so that Escape
// reaches it.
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
