#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace sonorell {

class SRIContentUpdateInfo;
class TextButtonBase;

// For developers: the progress log of the content update, read-only, following every change
// with the cursor at its end, and a "Clear" button that empties it. Shows nothing to others.
class DevContentTextArea : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinLines = 14;
    static constexpr int kMaxLines = 19;
    static constexpr int kMinHeight = 280;

    // Without a log it shows nothing.
    explicit DevContentTextArea(std::shared_ptr<SRIContentUpdateInfo> info, QWidget* parent = nullptr);

    // Null when not shown.
    QPlainTextEdit* textField() const { return m_field; }
    TextButtonBase* clearButton() const { return m_clear; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    std::shared_ptr<SRIContentUpdateInfo> m_info;
    QPlainTextEdit* m_field = nullptr;
    TextButtonBase* m_clear = nullptr;
};

} // namespace sonorell
