/*
 * Lays out one list entry as a row, with a stretching text column at the left and any added
 * controls at the right. The subtitle label is watched through an event filter, since a plain
 * label reports no taps itself. Giving the tile a copy text stores a function, and both a tap and
 * a direct call run that same function. Until then taps pass through untouched.
 */
#include "features/drawer/view/dev_menu/dev_list_tile.h"

#include "common/constants/main_colors.h"
#include "common/widgets/dialogs/attention_dialog.h"
#include "common/widgets/dialogs/snack_bar.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace sonorell {

DevListTile::DevListTile(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_title(dialogText(title, 16, QFont::Normal, Qt::AlignLeft))
    , m_subtitle(dialogText(subtitle, 14, QFont::Normal, Qt::AlignLeft))
    , m_row(new QHBoxLayout(this))
    , m_texts(new QWidget())
{
    setObjectName(QStringLiteral("dev_list_tile"));
    m_title->setObjectName(QStringLiteral("dev_list_tile_title"));
    m_subtitle->setObjectName(QStringLiteral("dev_list_tile_subtitle"));
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(MainColors::light1.name(QColor::HexArgb)));
    m_subtitle->installEventFilter(this);
    auto* column = new QVBoxLayout(m_texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    m_row->setContentsMargins(16, 6, 8, 6);
    m_row->setSpacing(8);
    m_row->addWidget(m_texts, 1);
}

void DevListTile::setSubtitleWidget(QWidget* subtitle)
{
    // The text label is hidden and not deleted, so subtitleLabel() stays valid.
    m_subtitle->hide();
    // The cast relies on the constructor giving m_texts a vertical layout.
    static_cast<QVBoxLayout*>(m_texts->layout())->addWidget(subtitle);
}

void DevListTile::addTrailing(QWidget* control)
{
    // The text column has the stretch, so controls keep their own width and line up at the right
    // edge in the order they are added.
    m_row->addWidget(control, 0, Qt::AlignVCenter);
}

void DevListTile::setCopyText(const QString& text, ITimeoutScheduler& scheduler)
{
    m_subtitle->setCursor(Qt::PointingHandCursor);
    QPointer<DevListTile> self(this);
    // The scheduler is held by reference and must outlive any use of this function. A second call
    // to setCopyText() replaces the first text.
    m_copy = [self, text, &scheduler] {
        QGuiApplication::clipboard()->setText(text);
        if (self) {
            SnackBar::showMessage(self, QString::fromLatin1(kCopied), scheduler, SnackBar::kDuration);
        }
    };
}

void DevListTile::copySubtitle()
{
    if (m_copy) {
        m_copy();
    }
}

bool DevListTile::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on release of the left button only, and only with a copy text set; other events go on
    // to the normal handling.
    if (watched == m_subtitle && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_copy) {
        copySubtitle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QLabel* devHeading(const QString& text)
{
    QLabel* heading = dialogText(text, 18, QFont::Bold, Qt::AlignLeft);
    heading->setObjectName(QStringLiteral("dev_heading"));
    heading->setContentsMargins(16, 12, 16, 4);
    return heading;
}

QWidget* devDivider()
{
    auto* line = new QWidget();
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(MainColors::middle1.name(QColor::HexArgb)));
    return line;
}

} // namespace sonorell
