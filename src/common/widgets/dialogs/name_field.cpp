/*
 * Sets up a line edit from a Style once, in the constructor, and draws its own underline over the
 * stock painting. The style is kept because showsUnderline reads it again at every paint, together
 * with the focus for the focus-only kind.
 */
#include "common/widgets/dialogs/name_field.h"

#include "common/constants/main_colors.h"
#include "common/widgets/icons/app_icons.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace sonorell {

NameField::NameField(const QString& key, Style style, QWidget* parent)
    : QLineEdit(parent)
    , m_style(std::move(style))
{
    setObjectName(key);
    setFrame(false);
    // Reads m_style from here on, since the parameter has been moved from.
    setFont(m_style.hintFont);
    setPlaceholderText(m_style.hint);
    setAlignment(m_style.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // Centred text needs equal side margins of 8 to stay in the true middle; left-aligned text
    // starts without one.
    setTextMargins(m_style.centred ? 8 : 0, m_style.verticalPadding, 8, m_style.verticalPadding);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, m_style.hintColor);
    setPalette(palette);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    if (m_style.editIcon) {
        addAction(QIcon(QStringLiteral(":/assets/images/icon_edit.png")), QLineEdit::LeadingPosition);
    }
    // Independent of the edit icon: a style that asks for both gets two leading actions.
    if (!m_style.leadingGlyph.isEmpty()) {
        addAction(
            AppIcons::glyphIcon(m_style.leadingGlyph, m_style.hintColor, 24), QLineEdit::LeadingPosition);
    }
}

bool NameField::showsUnderline() const
{
    switch (m_style.underline) {
    case Style::Underline::none:
        return false;
    case Style::Underline::whileFocused:
        return hasFocus();
    case Style::Underline::always:
        return true;
    }
    return false;
}

void NameField::paintEvent(QPaintEvent* event)
{
    // The base draws first, so that the underline lies on top of its output.
    QLineEdit::paintEvent(event);
    if (!showsUnderline()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The underline's top corners are rounded by 4, as an outlined field's would be.
    QPainterPath line;
    // A strip 2 high along the bottom edge: in a field 40 high it runs from 38 to 40.
    line.addRoundedRect(QRectF(0, height() - 2, width(), 2), 1, 1);
    painter.fillPath(line, MainColors::ultraLight);
}

} // namespace sonorell
