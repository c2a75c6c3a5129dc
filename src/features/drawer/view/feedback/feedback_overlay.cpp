/*
 * Keeps the application and the feedback sheet as stacked children of one widget. The layout sizes
 * the application, while the sheet stays outside it and is positioned by placeSheet on opening and
 * on resize. A submit runs through the closure built in open, which holds the screenshot and the
 * caller's callback until the sheet is deleted.
 */
#include "features/drawer/view/feedback/feedback_overlay.h"

#include "features/drawer/view/feedback/custom_feedback_form.h"

#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kSheetRadius = 16;

} // namespace

FeedbackOverlay::FeedbackOverlay(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("feedbackOverlay"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void FeedbackOverlay::setChild(QWidget* child)
{
    if (m_child) {
        layout()->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child;
    if (child != nullptr) {
        layout()->addWidget(child);
    }
    // A newly added child lands on top of its siblings, so an open sheet is brought back to the
    // front.
    if (m_sheet) {
        m_sheet->raise();
    }
}

// While a sheet is open a further call is ignored and its callback dropped.
void FeedbackOverlay::open(FeedbackAction onFeedback)
{
    if (m_sheet) {
        return;
    }
    // Taken before the sheet exists, so the image shows the application alone.
    QImage screenshot = window()->grab().toImage();
    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QString::fromLatin1(kSheetKey));
    m_sheet->setAttribute(Qt::WA_StyledBackground);
    m_sheet->setStyleSheet(QStringLiteral("#%1 { background: white; border-top-left-radius: %2px; "
                                          "border-top-right-radius: %2px; }")
                               .arg(QString::fromLatin1(kSheetKey))
                               .arg(kSheetRadius));
    auto* column = new QVBoxLayout(m_sheet);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new CustomFeedbackForm(QString::fromLatin1(kDescription), QString::fromLatin1(kSubmitText),
        [this, onFeedback = std::move(onFeedback), screenshot = std::move(screenshot)](const QString& text) {
            const UserFeedback feedback { text, screenshot };
            // Closing first lets the callback find the overlay closed and open it again;
            // deleteLater keeps this closure alive until the click has been handled.
            dismiss();
            if (onFeedback) {
                onFeedback(feedback);
            }
        });
    column->addWidget(m_form);
    placeSheet();
    m_sheet->show();
    m_sheet->raise();
    m_form->field()->setFocus();
}

CustomFeedbackForm* FeedbackOverlay::form() const
{
    return m_form;
}

void FeedbackOverlay::dismiss()
{
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
    m_sheet = nullptr;
    m_form = nullptr;
}

void FeedbackOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSheet();
}

void FeedbackOverlay::placeSheet()
{
    if (!m_sheet) {
        return;
    }
    // At least a third of the overlay, at most all of it: with 900 px and a hint of 200 the sheet
    // is 300 high at y = 600.
    const int height = std::min(this->height(), std::max(m_sheet->sizeHint().height(), this->height() / 3));
    m_sheet->setGeometry(0, this->height() - height, width(), height);
}

} // namespace sonorell
