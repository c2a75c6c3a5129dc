#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace sonorell {

// The two-line input of the feedback form: black text without a frame over an underline that
// takes the accent colour while the field has focus.
class FeedbackTextField : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLines = 2;

    explicit FeedbackTextField(QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    QString text() const;
    QColor underlineColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* m_editor;
};

// The feedback overlay's sheet: the overlay's description and a text field in a scrolling list,
// the submit button below, then 8 px of space. Submitting hands the field's text over unchanged.
class CustomFeedbackForm : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kListKey = "feedback_list";
    static constexpr const char* kDescriptionKey = "feedback_description";
    static constexpr const char* kFieldKey = "feedback_text_field";
    static constexpr const char* kSubmitKey = "feedback_submit";
    static constexpr const char* kDragHandleKey = "feedback_drag_handle";
    static constexpr int kSideInset = 16;
    static constexpr int kTopInset = 16;
    static constexpr int kDraggableTopInset = 20;
    static constexpr int kBottomSpace = 8;

    using SubmitAction = std::function<void(const QString& feedback)>;

    // `scrollController` is given when the sheet can be dragged: the list scrolls with it (the
    // list takes it over) and the overlay's drag handle lies over the list.
    CustomFeedbackForm(QString description, QString submitText, SubmitAction onSubmit,
        QScrollBar* scrollController = nullptr, QWidget* parent = nullptr);

    FeedbackTextField* field() const { return m_field; }
    QPushButton* submitButton() const { return m_submit; }
    QScrollArea* list() const { return m_list; }
    // Null without a scroll controller.
    QWidget* dragHandle() const { return m_dragHandle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDragHandle();

    SubmitAction m_onSubmit;
    QScrollArea* m_list;
    QLabel* m_description;
    FeedbackTextField* m_field;
    QPushButton* m_submit;
    QPointer<QWidget> m_dragHandle;
};

} // namespace sonorell
