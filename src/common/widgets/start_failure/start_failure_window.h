#pragma once

#include <QDialog>
#include <QString>

class QTextEdit;

namespace sonorell {

// The plain window that tells the user why the program does not start. It needs nothing of the
// program's theme, so that it shows whenever the start ends, the earliest failures included.
class StartFailureWindow : public QDialog {
public:
    static constexpr const char* kObjectName = "startFailureWindow";
    static constexpr const char* kTitle = "Sonorell";
    // The text's width: a line of about 70 characters, long paths broken anywhere.
    static constexpr int kTextWidth = 440;

    explicit StartFailureWindow(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    // The part of the window that shows the text.
    QTextEdit* textView() const { return m_text; }

    // Shows the window modal and returns once the user closed it.
    static void showAndWait(const QString& text);

private:
    QTextEdit* m_text;
};

} // namespace sonorell
