#include "common/widgets/start_failure/start_failure_window.h"

namespace sonorell {

std::unique_ptr<QMessageBox> StartFailureWindow::create(const QString& text)
{
    auto window = std::make_unique<QMessageBox>(
        QMessageBox::Critical, QString::fromLatin1(kTitle), text, QMessageBox::Ok);
    window->setObjectName(QString::fromLatin1(kObjectName));
    // Paths in the text are long and must be read whole.
    window->setTextFormat(Qt::PlainText);
    window->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return window;
}

void StartFailureWindow::show(const QString& text)
{
    const std::unique_ptr<QMessageBox> window = create(text);
    window->exec();
}

} // namespace sonorell
