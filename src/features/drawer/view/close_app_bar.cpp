/*
 * Lays out a fixed-height header row: close button, optional title, then empty space.
 */
#include "features/drawer/view/close_app_bar.h"

#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/icons/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace sonorell {

CloseAppBar::CloseAppBar(
    const QString& closeKey, const QString& title, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_close(new CircleButton(closeKey,
          IconView::image(QStringLiteral(":/assets/images/icon_close_24.png"), Qt::white, QSize(24, 24)),
          std::move(onClose), kCloseSize))
{
    setObjectName(QStringLiteral("close_app_bar"));
    m_close->setToolTip(QStringLiteral("Close"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // With the 8 pixel margin, a 32 pixel button and 16 pixels of spacing, the title starts at x =
    // 56.
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(16);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    if (!title.isEmpty()) {
        m_title = dialogText(title, 20, QFont::Medium, Qt::AlignLeft | Qt::AlignVCenter);
        m_title->setObjectName(QStringLiteral("close_app_bar_title"));
        row->addWidget(m_title, 0, Qt::AlignVCenter);
    }
    // The stretch takes up the spare width, so button and title stay at the left, also when there
    // is no title.
    row->addStretch(1);
}

} // namespace sonorell
