/*
 * Shows a title that turns into a text field when its pencil is pressed. m_params holds what the
 * caller last gave, m_text the text now shown, which typing changes. State changes end in refresh,
 * which decides between label and field, and layoutRow then places the visible one beside the
 * icon. The label's look is remembered separately and put back by an event filter whenever a
 * restyle resets it.
 */
#include "common/widgets/indicators/editable_extended_text.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/my_icon_button.h"
#include "common/widgets/icons/app_icons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace sonorell {

namespace {

constexpr double kIconSize = 18;

} // namespace

EditableExtendedText::EditableExtendedText(Params params, QWidget* parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_text(m_params.text)
    , m_glyph(IconView::glyph(QStringLiteral("edit"), MainColors::light2, kIconSize))
    , m_icon(new MyIconButton(
          QStringLiteral("editable_text_edit_icon"), m_glyph, [this] { setEdit(); }, this))
    , m_label(new QLabel(this))
    , m_field(new QLineEdit(this))
{
    m_label->setWordWrap(false);
    m_field->setMaxLength(kMaxLength);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFrame(false);
    m_field->setObjectName(QStringLiteral("editable_text_field"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                               .arg(MainColors::ultraLight.name(QColor::HexArgb)));
    // textEdited fires for the user's typing and not for setText, so texts set by the program
    // never reach onChanged.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_text = text;
        fitFieldFont();
        if (m_params.onChanged) {
            m_params.onChanged(text);
        }
    });
    // Enter only closes the field; the caller has already had every change through onChanged.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { setEdit(false); });
    m_label->installEventFilter(this);
    refresh();
}

EditableExtendedText::~EditableExtendedText() = default;

void EditableExtendedText::setParams(Params params)
{
    // Both comparisons need the old parameters, so they come before the move.
    const bool editModeChanged = params.isEditMode != m_params.isEditMode;
    const bool textChanged = params.text != m_params.text;
    m_params = std::move(params);
    // A new text replaces the shown one only when the edit mode changes with it. A text that
    // changes alone is stored in m_params, and what the user typed stays on show.
    if (editModeChanged && textChanged) {
        setText(m_params.text);
    }
    refresh();
}

void EditableExtendedText::setEdit(std::optional<bool> value)
{
    // Without a value the state flips, which is how the pencil both opens and closes the field.
    m_isEditing = value.value_or(!m_isEditing);
    refresh();
}

bool EditableExtendedText::showsIcon() const
{
    return m_params.isEditMode && m_params.isActive;
}

void EditableExtendedText::setText(const QString& text)
{
    m_text = text;
    // m_text keeps the full text, while the field gets at most kMaxLength characters.
    m_field->setText(text.left(kMaxLength));
}

void EditableExtendedText::refresh()
{
    const bool editable = showsIcon();
    const bool fieldShown = editable && m_isEditing;
    m_icon->setVisible(editable);
    m_glyph->setColor(m_isEditing ? MainColors::ultraLight : MainColors::light2);
    // Set only on a real difference, since setText moves the cursor to the end and clears the undo
    // history.
    if (m_field->text() != m_text.left(kMaxLength)) {
        m_field->setText(m_text.left(kMaxLength));
    }
    // Read before the visibility changes below. isVisibleTo answers for the child's own setting,
    // even while this widget is not on screen yet.
    const bool wasShown = m_field->isVisibleTo(this);
    m_field->setVisible(fieldShown);
    m_label->setVisible(!fieldShown);
    // Comes before the font is fitted, because fitFieldFont measures against the field's new
    // width.
    layoutRow();
    if (fieldShown) {
        fitFieldFont();
        if (!wasShown) {
            // The field takes the focus as soon as it shows.
            m_field->setFocus();
            // Asked again once the current event has been handled, in case that event moves the
            // focus elsewhere. With the field as context, the call is dropped if the field is
            // destroyed first.
            QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
        }
    }
}

void EditableExtendedText::fitFieldFont()
{
    QFont font = m_field->font();
    const double available = std::max(0, m_field->width() - 8);
    int size = kMaxFontSize;
    // Tries sizes from the largest down and stops at the first that fits. At kMinFontSize the loop
    // ends without measuring, so a very long text may still be wider than the field.
    for (; size > kMinFontSize; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(m_field->text()) <= available) {
            break;
        }
    }
    font.setPixelSize(size);
    m_field->setFont(font);
}

void EditableExtendedText::changeEvent(QEvent* event)
{
    // What the text depends on around it changed: the caller's text holds again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        setText(m_params.text);
        refresh();
    }
    QWidget::changeEvent(event);
}

void EditableExtendedText::setLabelLook(const QFont& font, const QColor& color, Qt::Alignment alignment)
{
    m_labelFont = font;
    m_labelColor = color;
    const bool leanChanged = alignment != m_labelAlignment;
    m_labelAlignment = alignment;
    // applyLabelLook stands first so that it runs even when the alignment changed. A new font
    // changes the text's width, so the row is laid out again.
    if (applyLabelLook() || leanChanged) {
        layoutRow();
    }
}

bool EditableExtendedText::applyLabelLook()
{
    // Compared with what the label has now: a restyle of the label (when it is polished or moves
    // to a new parent) sets its font and palette back.
    bool changed = false;
    // Without a font, or with an invalid colour below, the label keeps its own.
    if (m_labelFont && m_label->font() != *m_labelFont) {
        m_label->setFont(*m_labelFont);
        changed = true;
    }
    if (m_labelColor.isValid() && m_label->palette().color(QPalette::WindowText) != m_labelColor) {
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, m_labelColor);
        m_label->setPalette(palette);
        changed = true;
    }
    return changed;
}

bool EditableExtendedText::eventFilter(QObject* watched, QEvent* event)
{
    // Setting the font or palette sends these same events again. That ends by itself, because
    // applyLabelLook reports no change once the label has the wanted look.
    if (watched == m_label
        && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
            || event->type() == QEvent::PaletteChange)
        && applyLabelLook()) {
        layoutRow();
    }
    return QWidget::eventFilter(watched, event);
}

void EditableExtendedText::layoutRow()
{
    // The icon and the label (or the field) form one row: centred while editable, so the pencil
    // stands beside the title; the label alone leans as its caller says.
    const double width = this->width();
    const double iconWidth = m_icon->isVisibleTo(this) ? m_icon->sizeHint().width() : 0;
    const double room = std::max(0.0, width - iconWidth);
    const int iconHeight = std::min(height(), m_icon->sizeHint().height());
    if (m_field->isVisibleTo(this)) {
        // The field takes all the room beside the icon, so left is 0, unless the widget is
        // narrower than the icon; then it is negative and the icon overhangs evenly.
        const double left = (width - iconWidth - room) / 2;
        m_icon->setGeometry(QRectF(left, (height() - iconHeight) / 2.0, iconWidth, iconHeight).toRect());
        m_field->setGeometry(QRectF(left + iconWidth, 0, room, height()).toRect());
        return;
    }
    const QFontMetricsF metrics(m_label->font());
    const QString shown = metrics.elidedText(m_text, Qt::ElideRight, room);
    // Rounded up here and widened by a pixel below, so that rounding to whole pixels does not cut
    // the last letter.
    const double textWidth = std::min(room, std::ceil(metrics.horizontalAdvance(shown)));
    // With a width of 200, an icon of 24 and a text of 76, left is 50: the icon starts there and
    // the label at 74.
    double left = (width - iconWidth - textWidth) / 2;
    if (iconWidth == 0 && (m_labelAlignment & Qt::AlignLeft)) {
        left = 0;
    } else if (iconWidth == 0 && (m_labelAlignment & Qt::AlignRight)) {
        left = width - textWidth;
    }
    m_icon->setGeometry(QRectF(left, (height() - iconHeight) / 2.0, iconWidth, iconHeight).toRect());
    // The label's box is already moved to where the text belongs, so inside it the text always
    // starts at the left.
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setText(shown);
    m_label->setGeometry(QRectF(left + iconWidth, 0, textWidth + 1, height()).toRect());
}

void EditableExtendedText::resizeEvent(QResizeEvent*)
{
    // The row comes first, as it gives the field the width its font is then fitted to.
    layoutRow();
    if (m_field->isVisibleTo(this)) {
        fitFieldFont();
    }
}

} // namespace sonorell
