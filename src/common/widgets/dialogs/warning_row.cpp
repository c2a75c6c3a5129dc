#include "common/widgets/dialogs/warning_row.h"

#include "common/constants/gradient_colors.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/ornaments/gradient_mask.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sonorell {

WarningRow::WarningRow(int gapAbove, QWidget* parent)
    : QWidget(parent)
    , m_text(dialogText({}, 12, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter))
{
    setObjectName(QStringLiteral("warning_row"));
    m_text->setObjectName(QStringLiteral("warning_text"));
    auto* row = new QWidget();
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    rowLayout->addWidget(IconView::glyph(QStringLiteral("error_outline"), Qt::white, 18), 0, Qt::AlignTop);
    rowLayout->addWidget(m_text, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, gapAbove, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GradientMask(GradientColors::gradientAccent, row));
    setVisible(false);
}

void WarningRow::setMessage(const QString& message)
{
    m_text->setText(message);
    setVisible(!message.isEmpty());
}

QString WarningRow::message() const
{
    return m_text->text();
}

} // namespace sonorell
