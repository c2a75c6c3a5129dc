#pragma once

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

namespace sonorell {

class CloseAppBar;
class TutorialWidgetV2;

// The full-window tutorial: a close button over the manual's paged viewer; the close button and
// the last page's check mark both run the close action.
class TutorialScreenV2 : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kCloseButtonKey = "tutorial_close_button";

    TutorialScreenV2(std::function<void()> onClose, int windowHeight, QWidget* parent = nullptr);

    // Full window over the window of `context`; returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::function<void()> onClose);

    CloseAppBar* appBar() const { return m_appBar; }
    TutorialWidgetV2* viewer() const { return m_viewer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CloseAppBar* m_appBar;
    TutorialWidgetV2* m_viewer;
};

} // namespace sonorell
