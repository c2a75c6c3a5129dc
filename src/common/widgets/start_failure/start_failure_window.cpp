#include "common/widgets/start_failure/start_failure_window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace sonorell {

StartFailureWindow::StartFailureWindow(const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_text(new QTextEdit(this))
{
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(true);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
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
    m_text->setFixedWidth(kTextWidth);
    m_text->document()->setTextWidth(kTextWidth);
    m_text->setFixedHeight(static_cast<int>(m_text->document()->size().height()) + 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* message = new QHBoxLayout;
    message->setSpacing(16);
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(m_text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    layout->addLayout(message);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString StartFailureWindow::text() const
{
    return m_text->toPlainText();
}

void StartFailureWindow::showAndWait(const QString& text)
{
    StartFailureWindow window(text);
    window.exec();
}

} // namespace sonorell
