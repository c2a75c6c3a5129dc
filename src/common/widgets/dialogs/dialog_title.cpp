/*
 * Places a dialog's title and optional close button by hand, without a layout. The label fills the
 * whole widget and the button lies on top of its left end, so three methods must agree on the
 * arithmetic: sizeHint reserves the room, heightForWidth keeps both parts uncut and resizeEvent
 * sets the geometry.
 */
#include "common/widgets/dialogs/dialog_title.h"

#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/modal/modal_route.h"
#include "common/widgets/theme/app_theme.h"

#include <QLabel>

#include <algorithm>

namespace sonorell {

namespace {

constexpr double kCloseSize = 32;
constexpr double kCloseTapArea = 48;

} // namespace

DialogTitle::DialogTitle(const QString& title, const QString& closeButtonKey, bool showClose, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
{
    setObjectName(QStringLiteral("dialog_title"));
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(palette);
    if (showClose) {
        auto* icon
            = IconView::image(QStringLiteral(":/assets/images/icon_close_24.png"), Qt::white, QSize(24, 24));
        m_close = new CircleButton(
            closeButtonKey, icon,
            [this] {
                // Looked up at each press, since the title is built before it sits in a route;
                // outside a route the press does nothing.
                if (ModalRoute* route = ModalRoute::of(this)) {
                    route->close();
                }
            },
            kCloseSize, kCloseTapArea, std::nullopt, this);
        m_close->setToolTip(QStringLiteral("Close"));
    }
}

QString DialogTitle::title() const
{
    return m_title->text();
}

QSize DialogTitle::sizeHint() const
{
    // The button's width counts twice so that the centred text clears it on the left and stays
    // centred: a 200 wide title with a 48 wide button asks for 296.
    const int width = m_title->sizeHint().width() + (m_close ? 2 * m_close->sizeHint().width() : 0);
    return { width, heightForWidth(width) };
}

int DialogTitle::heightForWidth(int width) const
{
    int height = m_title->heightForWidth(width);
    // A label without a height for the width answers with a negative number; its plain hint stands
    // in.
    if (height < 0) {
        height = m_title->sizeHint().height();
    }
    return m_close ? std::max(height, m_close->sizeHint().height()) : height;
}

void DialogTitle::resizeEvent(QResizeEvent*)
{
    m_title->setGeometry(rect());
    if (m_close) {
        const QSize size = m_close->sizeHint();
        m_close->setGeometry(0, (height() - size.height()) / 2, size.width(), size.height());
        // Keeps the button above the label that covers the same area, so that it gets the clicks.
        m_close->raise();
    }
}

} // namespace sonorell
