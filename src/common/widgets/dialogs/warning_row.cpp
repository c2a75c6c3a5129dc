#include "common/widgets/dialogs/warning_row.h"

#include "common/constants/gradient_colors.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/ornaments/gradient_mask.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace sonorell {

namespace {

QLabel* messageText(const QString& message)
{
    return dialogText(message, 12, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter);
}

// The icon and the message side by side.
QWidget* messageRow(QLabel* text)
{
    auto* row = new QWidget();
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    rowLayout->addWidget(IconView::glyph(QStringLiteral("error_outline"), Qt::white, 18), 0, Qt::AlignTop);
    rowLayout->addWidget(text, 1);
    return row;
}

// Laid out as if shown while hidden.
void keepRoomWhileHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

WarningRow::WarningRow(int gapAbove, const QStringList& keepRoomFor, QWidget* parent)
    : QWidget(parent)
    , m_text(messageText({}))
    , m_keepsRoom(!keepRoomFor.isEmpty())
{
    setObjectName(QStringLiteral("warning_row"));
    m_text->setObjectName(QStringLiteral("warning_text"));
    m_shown = new GradientMask(GradientColors::gradientAccent, messageRow(m_text));
    auto* cell = new QGridLayout(this);
    cell->setContentsMargins(0, gapAbove, 0, 0);
    cell->setSpacing(0);
    cell->addWidget(m_shown, 0, 0, Qt::AlignTop);
    // Unseen rows of the messages in the same cell: the cell is as tall as the tallest of them at
    // whatever width the row gets, wrapped lines included.
    for (const QString& message : keepRoomFor) {
        QWidget* ghost = messageRow(messageText(message));
        cell->addWidget(ghost, 0, 0, Qt::AlignTop);
        keepRoomWhileHidden(ghost);
        ghost->hide();
    }
    if (m_keepsRoom) {
        keepRoomWhileHidden(m_shown);
        m_shown->hide();
    } else {
        hide();
    }
}

void WarningRow::setMessage(const QString& message)
{
    m_text->setText(message);
    // The row itself is shown only once it stands in a dialog; a parentless widget shown would be
    // a window of its own.
    if (m_keepsRoom) {
        m_shown->setVisible(!message.isEmpty());
    } else {
        setVisible(!message.isEmpty());
    }
}

QString WarningRow::message() const
{
    return m_text->text();
}

bool WarningRow::isShowing() const
{
    return !isHidden() && !m_shown->isHidden() && !message().isEmpty();
}

} // namespace sonorell
