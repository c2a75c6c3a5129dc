#include "features/drawer/view/close_app_bar.h"

#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/theme/app_theme.h"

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
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 16, 0);
    row->setSpacing(16);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    if (!title.isEmpty()) {
        m_title = new QLabel(title);
        m_title->setObjectName(QStringLiteral("close_app_bar_title"));
        QFont font(QString::fromLatin1(AppTheme::kFontFamily));
        font.setPixelSize(20);
        font.setWeight(QFont::Medium);
        m_title->setFont(font);
        QPalette palette = m_title->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_title->setPalette(palette);
        row->addWidget(m_title, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
}

} // namespace sonorell
