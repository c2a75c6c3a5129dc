#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QTextEdit;

namespace sonorell {

// The plain window that tells the user why the program does not start. It needs nothing of the
// program's theme, so that it shows whenever the start ends, the earliest failures included.
class StartFailureWindow : public QDialog {
public:
    static constexpr const char* kObjectName = "startFailureWindow";
    static constexpr const char* kTitle = "Sonorell";
    // The text's widest: a line of about 70 characters, long paths broken anywhere. On a narrower
    // screen the text wraps to what the screen leaves.
    static constexpr int kTextWidth = 440;

    explicit StartFailureWindow(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    // The part of the window that shows the text.
    QTextEdit* textView() const { return m_text; }
    void bringToFront();

    // Whether windows show on a screen a person sees (not the offscreen or minimal platform).
    static bool hasVisibleScreen();
    // Shows the window modal and returns once the user closed it; `whileShown` gets the window
    // before it shows. Without a screen a person sees it returns at once: the caller has printed
    // the reason, and nobody could press "OK".
    static void showAndWait(
        const QString& text, const std::function<void(StartFailureWindow&)>& whileShown = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitToScreen();

    QTextEdit* m_text;
    int m_iconWidth = 0;
};

} // namespace sonorell
