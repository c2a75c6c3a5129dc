/*
 * Makes the text labels, list lines and folding sections that developer lists are put together
 * from. The labels take the app font with an explicit colour, and the list lines are built on
 * them. A section keeps its open state in the header button's checked flag, and the arrow and the
 * body's visibility follow from it through one setter.
 */
#include "features/drawer/view/dev_menu/dev_list_widgets.h"

#include "common/constants/main_colors.h"
#include "common/widgets/theme/app_theme.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sonorell {

QLabel* devText(const QString& text, int pixelSize, bool bold, const QColor& color)
{
    auto* label = new QLabel(text);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    label->setFont(font);
    label->setWordWrap(true);
    // An invalid colour, which is the default argument, falls back to the light text colour.
    // name() without a format writes only red, green and blue, so an alpha value is dropped.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg((color.isValid() ? color : MainColors::ultraLight).name()));
    return label;
}

QWidget* devListLine(const QString& title, const QString& subtitle, QWidget* leading)
{
    auto* line = new QWidget();
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(8);
    if (leading != nullptr) {
        row->addWidget(leading, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(devText(title, 14));
    // An empty subtitle adds no label, so the line keeps no blank space below its title.
    if (!subtitle.isEmpty()) {
        texts->addWidget(devText(subtitle, 12, false, MainColors::light1));
    }
    row->addLayout(texts, 1);
    return line;
}

DevExpandableSection::DevExpandableSection(
    const QString& title, const QColor& titleColor, const QList<QWidget*>& lines, QWidget* parent)
    : QWidget(parent)
    , m_header(new QToolButton(this))
    , m_body(new QWidget(this))
    , m_color(titleColor)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setArrowType(Qt::RightArrow);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setAutoRaise(true);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    m_header->setFont(font);
    m_header->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; background: transparent; border: none; text-align: left; }")
            .arg(titleColor.name()));
    column->addWidget(m_header);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(16, 0, 0, 4);
    body->setSpacing(0);
    for (QWidget* line : lines) {
        // The layout makes the line a child of the body, so the section owns the widgets it is
        // given.
        body->addWidget(line);
    }
    column->addWidget(m_body);
    // Matches the unchecked header, so a new section starts closed without a call to
    // setExpanded().
    m_body->setVisible(false);
    connect(m_header, &QToolButton::toggled, this, &DevExpandableSection::setExpanded);
}

QString DevExpandableSection::title() const
{
    return m_header->text();
}

bool DevExpandableSection::isExpanded() const
{
    return m_header->isChecked();
}

void DevExpandableSection::setExpanded(bool expanded)
{
    // A changed state emits toggled, which calls this method again with the same value. The inner
    // call finds the flag already set and emits nothing, so the nesting ends after one step. Taps
    // and direct calls thus reach the same result.
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
}

} // namespace sonorell
