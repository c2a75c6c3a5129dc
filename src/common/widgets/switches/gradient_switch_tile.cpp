/*
 * Puts a title, a description and a switch on one row and lets the whole row act as the switch.
 * Taps on the row and on the switch both end in toggle(), which passes the opposite of the current
 * value to the callback and changes nothing itself. The switch holds the value, so the row shows a
 * new one once the owner calls setValue.
 */
#include "common/widgets/switches/gradient_switch_tile.h"

#include "common/constants/main_colors.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/switches/gradient_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace sonorell {

namespace {

QLabel* tileText(const QString& text, int pixelSize, QFont::Weight weight)
{
    QLabel* label = dialogText(text, pixelSize, weight, Qt::AlignLeft | Qt::AlignVCenter);
    // The row takes the taps, wherever on it they land.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The switch's argument is dropped, since toggle() works out the same opposite from the switch. No
// parent is passed for the labels and the switch: the row layout gives them to the tile, which
// then owns them.
GradientSwitchTile::GradientSwitchTile(const QString& title, const QString& description, bool value,
    std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_title(tileText(title, kTitleSize, QFont::DemiBold))
    , m_description(tileText(description, kDescriptionSize, QFont::Normal))
    , m_switch(new GradientSwitch(value, [this](bool) { toggle(); }))
{
    setObjectName(QStringLiteral("gradient_switch_tile"));
    setCursor(Qt::PointingHandCursor);
    m_title->setObjectName(QStringLiteral("gradient_switch_tile_title"));
    m_description->setObjectName(QStringLiteral("gradient_switch_tile_description"));

    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(kTextGap);
    texts->addWidget(m_title);
    texts->addWidget(m_description);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSwitchGap);
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    applyTextColors();
}

void GradientSwitchTile::applyTextColors()
{
    setTextColor(m_title, MainColors::ultraLight);
    setTextColor(m_description, MainColors::light1);
}

void GradientSwitchTile::paintEvent(QPaintEvent*)
{
    // The palette may have been assigned anew since the last frame; the texts follow it.
    applyTextColors();
}

bool GradientSwitchTile::value() const
{
    return m_switch->value();
}

void GradientSwitchTile::setValue(bool value)
{
    m_switch->setValue(value);
}

void GradientSwitchTile::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press brings the release here too, even one outside the row, which the rect
    // test there then passes over.
    event->accept();
}

void GradientSwitchTile::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggle();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void GradientSwitchTile::toggle()
{
    // Calling an empty std::function would throw, so a tile without a callback ignores taps.
    if (m_onChanged) {
        m_onChanged(!m_switch->value());
    }
}

} // namespace sonorell
