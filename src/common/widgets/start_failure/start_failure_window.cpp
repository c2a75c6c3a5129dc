#include "common/widgets/start_failure/start_failure_window.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace sonorell {

namespace {

constexpr int kMargin = 20;
constexpr int kBottomMargin = 16;
constexpr int kSpacing = 16;
// What a window manager's frame may take on each side.
constexpr int kFrameAllowance = 8;
constexpr int kLeastTextWidth = 120;

} // namespace

StartFailureWindow::StartFailureWindow(const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_text(new QTextEdit(this))
{
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(true);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_iconWidth = iconSize;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    // Read-only but selectable, so that a path can be copied; a path longer than a line breaks
    // anywhere rather than being cut.
    m_text->setPlainText(text);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->viewport()->setAutoFillBackground(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* message = new QHBoxLayout;
    message->setSpacing(kSpacing);
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(m_text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kBottomMargin);
    layout->setSpacing(kSpacing);
    layout->addLayout(message);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fitToScreen();
}

void StartFailureWindow::fitToScreen()
{
    // The whole window, frame included, fits the screen's free area: the text wraps to the width
    // left and scrolls where even then it is too long for the height.
    const QRect available = screen()->availableGeometry();
    const int textWidth = std::max(kLeastTextWidth,
        std::min(kTextWidth, available.width() - 2 * kMargin - m_iconWidth - kSpacing - 2 * kFrameAllowance));
    const int buttonHeight = findChild<QDialogButtonBox*>()->sizeHint().height();
    const int mostHeight = std::max(
        available.height() - kMargin - kBottomMargin - kSpacing - buttonHeight - 2 * kFrameAllowance, 2 * kMargin);
    m_text->setFixedWidth(textWidth);
    m_text->document()->setTextWidth(textWidth);
    int height = static_cast<int>(m_text->document()->size().height()) + 2;
    const bool scrolls = height > mostHeight;
    m_text->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (scrolls) {
        m_text->document()->setTextWidth(textWidth - m_text->verticalScrollBar()->sizeHint().width());
        height = mostHeight;
    }
    m_text->setFixedHeight(height);
}

void StartFailureWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The screen is known for sure once the window is; it may not be the one it was built on.
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, &StartFailureWindow::fitToScreen, Qt::UniqueConnection);
    }
    fitToScreen();
}

void StartFailureWindow::bringToFront()
{
    raise();
    activateWindow();
}

bool StartFailureWindow::hasVisibleScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QString StartFailureWindow::text() const
{
    return m_text->toPlainText();
}

void StartFailureWindow::showAndWait(
    const QString& text, const std::function<void(StartFailureWindow&)>& whileShown)
{
    if (!hasVisibleScreen()) {
        return;
    }
    StartFailureWindow window(text);
    if (whileShown) {
        whileShown(window);
    }
    window.exec();
}

} // namespace sonorell
