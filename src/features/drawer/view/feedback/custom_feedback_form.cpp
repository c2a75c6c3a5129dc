/*
 * Builds the feedback sheet's form and the two-line text field inside it. The field wraps a plain
 * text editor and draws its own underline, repainted when the editor gains or loses focus. The
 * form stacks a scrolling list over a submit button, and a click passes the field's current text
 * to the callback given at construction. The drag handle exists only when a scroll bar was passed
 * in, and it is placed by hand on resize because no layout holds it.
 */
#include "features/drawer/view/feedback/custom_feedback_form.h"

#include "common/constants/accent_colors.h"
#include "common/constants/main_colors.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr int kFocusedUnderline = 2;
constexpr int kUnderline = 1;

// The transparent base lets the sheet behind show through. Both text roles are set because editors
// draw with Text and labels with WindowText.
void paintBlackText(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget.setPalette(palette);
}

} // namespace

FeedbackTextField::FeedbackTextField(QWidget* parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
{
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setTabChangesFocus(true);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: black; }"));
    paintBlackText(*m_editor);
    m_editor->installEventFilter(this);
    // Exactly two lines of text, whatever is typed.
    const int margin = static_cast<int>(m_editor->document()->documentMargin());
    // With a line spacing of 16 and a document margin of 4 this gives 16 * 2 + 2 * 4 = 40 px;
    // further lines scroll.
    m_editor->setFixedHeight(m_editor->fontMetrics().lineSpacing() * kLines + 2 * margin);
    auto* column = new QVBoxLayout(this);
    // Room for the thicker underline is kept at all times, so gaining focus neither shifts the
    // text nor hides the line behind the editor.
    column->setContentsMargins(0, 0, 0, kFocusedUnderline);
    column->setSpacing(0);
    column->addWidget(m_editor);
    // Focus given to the field, as FeedbackOverlay::open does, lands in the editor.
    setFocusProxy(m_editor);
}

QString FeedbackTextField::text() const
{
    return m_editor->toPlainText();
}

QColor FeedbackTextField::underlineColor() const
{
    return m_editor->hasFocus() ? AccentColors::color1 : MainColors::light2;
}

// The underline belongs to this widget, not to the editor, so a focus change in the editor has to
// request the repaint here. The event itself still reaches the editor.
bool FeedbackTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void FeedbackTextField::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const int thickness = m_editor->hasFocus() ? kFocusedUnderline : kUnderline;
    painter.fillRect(QRect(0, height() - thickness, width(), thickness), underlineColor());
}

CustomFeedbackForm::CustomFeedbackForm(QString description, QString submitText, SubmitAction onSubmit,
    QScrollBar* scrollController, QWidget* parent)
    : QWidget(parent)
    , m_onSubmit(std::move(onSubmit))
    , m_list(new QScrollArea(this))
    , m_description(new QLabel(std::move(description)))
    , m_field(new FeedbackTextField())
    , m_submit(new QPushButton(std::move(submitText), this))
{
    m_list->setObjectName(QString::fromLatin1(kListKey));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    if (scrollController != nullptr) {
        m_list->setVerticalScrollBar(scrollController);
    }

    auto* content = new QWidget();
    content->setAutoFillBackground(false);
    auto* items = new QVBoxLayout(content);
    // The handle covers y 8 to 12, so the deeper inset of 20 leaves 8 px between it and the
    // description.
    const int top = scrollController != nullptr ? kDraggableTopInset : kTopInset;
    items->setContentsMargins(kSideInset, top, kSideInset, 0);
    items->setSpacing(0);

    m_description->setObjectName(QString::fromLatin1(kDescriptionKey));
    m_description->setWordWrap(true);
    paintBlackText(*m_description);
    // At most two lines of the overlay's text.
    m_description->setMaximumHeight(m_description->fontMetrics().lineSpacing() * 2);
    items->addWidget(m_description);

    m_field->setObjectName(QString::fromLatin1(kFieldKey));
    items->addWidget(m_field);
    items->addStretch(1);
    m_list->setWidget(content);

    m_submit->setObjectName(QString::fromLatin1(kSubmitKey));
    m_submit->setFlat(true);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; }")
                                .arg(AccentColors::color1.name()));
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_onSubmit) {
            m_onSubmit(m_field->text());
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch gives spare height to the list and keeps the button at the bottom.
    column->addWidget(m_list, 1);
    column->addWidget(m_submit);
    column->addSpacing(kBottomSpace);

    if (scrollController != nullptr) {
        // The overlay's handle: a short rounded bar centred at the top of the list.
        m_dragHandle = new QWidget(this);
        m_dragHandle->setObjectName(QString::fromLatin1(kDragHandleKey));
        m_dragHandle->setFixedSize(40, 4);
        m_dragHandle->setStyleSheet(QStringLiteral("background: #9e9e9e; border-radius: 2px;"));
        m_dragHandle->raise();
        placeDragHandle();
    }
}

void CustomFeedbackForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeDragHandle();
}

// Centres the handle 8 px below the top: at a width of 360 it goes to x = (360 - 40) / 2 = 160.
// Does nothing when the form was built without a scroll bar.
void CustomFeedbackForm::placeDragHandle()
{
    if (m_dragHandle) {
        m_dragHandle->move((width() - m_dragHandle->width()) / 2, 8);
    }
}

} // namespace sonorell
