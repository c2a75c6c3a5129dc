/*
 * Builds plain columns of labels from the lines AliasItemTextListBuilder gives. The alias is read
 * once, in the constructor, so a later change to it or to the catalogue needs a new widget to
 * show.
 */
#include "common/widgets/alias/alias_model_widget.h"

#include "common/widgets/alias/alias_item_text_list_builder.h"
#include "common/widgets/dialogs/attention_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sonorell {

AliasModelWidget::AliasModelWidget(const AliasModel& alias, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("alias_model_widget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The builder is a temporary that is gone before the first pass; the list it returned by value
    // lives until the loop ends.
    for (const AliasTextLine& line : AliasItemTextListBuilder().getTextList(alias)) {
        column->addWidget(
            updateText(line.text, line.pixelSize, line.color, Qt::AlignLeft | Qt::AlignVCenter));
    }
}

QStringList AliasModelWidget::lineTexts() const
{
    QStringList texts;
    // Adding the labels to the layout made them direct children in line order, which is the order
    // findChildren gives.
    for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        texts << label->text();
    }
    return texts;
}

AliasWidget::AliasWidget(const Alias& alias, QWidget* parent)
    : QWidget(parent)
    , m_model(new AliasModelWidget(alias.aliasModel()))
{
    setObjectName(QStringLiteral("alias_widget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The model widget was made without a parent; adding it here hands it to this widget, which
    // then deletes it.
    column->addWidget(m_model);
    column->addWidget(updateText(QString(), AliasItemTextListBuilder::kSmallBodySize, Qt::white));
}

} // namespace sonorell
