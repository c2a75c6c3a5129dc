/*
 * Lays out and paints the common frame of the developer screens and supplies the scrolling column
 * they put their buttons in. The constructor stacks a header row above an empty body layout, which
 * a subclass fills through body(). open() puts a finished screen into a dialog route and resumes
 * its caller when that route closes; the close button ends the same route through closeScreen().
 */
#include "features/drawer/view/dev_menu/dev_screen_frame.h"

#include "common/constants/main_colors.h"
#include "common/widgets/buttons/circle_button.h"
#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "common/widgets/icons/app_icons.h"
#include "common/widgets/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sonorell {

namespace {

constexpr double kCloseDiscSize = 32;
constexpr int kRowSpacing = 12;

} // namespace

DevScreenFrame::DevScreenFrame(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);

    m_header = new QWidget(this);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    // The button's callback holds a guarded pointer, so a call that arrives after the frame is
    // destroyed does nothing.
    QPointer<DevScreenFrame> self(this);
    row->addWidget(new CircleButton(
        QString::fromLatin1(kCloseButtonKey),
        IconView::image(QStringLiteral(":/assets/images/icon_close_24.png"), Qt::white, QSize(24, 24)),
        [self] {
            if (self) {
                self->closeScreen();
            }
        },
        kCloseDiscSize));
    auto* titleLabel = new QLabel(title);
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(18);
    font.setBold(true);
    titleLabel->setFont(font);
    titleLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(MainColors::ultraLight.name()));
    // The stretch gives the title all spare width, even when it is empty, which keeps the trailing
    // controls at the right edge.
    row->addWidget(titleLabel, 1);
    m_headerTrailing = new QHBoxLayout();
    m_headerTrailing->setSpacing(8);
    row->addLayout(m_headerTrailing);
    column->addWidget(m_header);

    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body, 1);
}

QCoro::Task<void> DevScreenFrame::open(
    QWidget* context, DevScreenFrame* screen, std::shared_ptr<const AppScope> scope)
{
    auto closed = PopupDialogLayout::open(context, screen, true, std::move(scope));
    co_await std::move(closed);
}

void DevScreenFrame::closeScreen()
{
    PopupDialogLayout::closeRouteOf(this);
}

// A subclass that overrides this has to call it to keep the dialog surface behind its content.
void DevScreenFrame::paintEvent(QPaintEvent* /*event*/)
{
    paintDialogSurface(*this);
}

void DevScreenFrame::addHeaderAction(QWidget* action)
{
    m_headerTrailing->addWidget(action);
}

QWidget* devButtonColumn(const QList<QWidget*>& buttons)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(kRowSpacing);
    for (QWidget* button : buttons) {
        // The alignment keeps a button at its own preferred width; without it the layout would
        // stretch the button across the row.
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    return devScrollArea(content);
}

QWidget* devScrollArea(QWidget* content)
{
    auto* area = new QScrollArea();
    // setWidget() takes ownership of the content and turns its background filling on, so the call
    // that turns it off has to come afterwards.
    area->setWidget(content);
    // The area fills its content by default; a content that paints nothing must let the surface
    // below show (a translucent child would clear it instead).
    content->setAutoFillBackground(false);
    // Lets the content follow the viewport's width. Otherwise it would keep its own size, and
    // centred rows would be centred in that instead of in the visible area.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    area->viewport()->setAutoFillBackground(false);
    return area;
}

} // namespace sonorell
