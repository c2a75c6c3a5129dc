#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace sonorell {

class CustomFeedbackForm;

// What the feedback overlay hands back: the text as typed and the window as it was when the
// overlay opened.
struct UserFeedback {
    QString text;
    QImage screenshot;
};

// Lies around the whole application. Opening it grabs the window into an image and shows the
// feedback form in a sheet at the bottom; the application above stays usable, so the user can
// move to what the feedback is about. Submitting closes the sheet and hands back the feedback.
class FeedbackOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kSheetKey = "feedback_sheet";
    static constexpr const char* kDescription = "What's wrong? Describe what you saw and what you expected.";
    static constexpr const char* kSubmitText = "Submit";

    using FeedbackAction = std::function<void(const UserFeedback& feedback)>;

    explicit FeedbackOverlay(QWidget* parent = nullptr);

    // The application; the overlay takes it over and lets it fill the overlay.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    void open(FeedbackAction onFeedback);
    void dismiss();
    bool isOpen() const { return m_sheet != nullptr; }
    // Null while closed.
    CustomFeedbackForm* form() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSheet();

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_sheet;
    QPointer<CustomFeedbackForm> m_form;
};

} // namespace sonorell
