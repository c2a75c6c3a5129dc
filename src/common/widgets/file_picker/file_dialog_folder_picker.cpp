/*
 * Asks for a single folder with a QFileDialog and suspends the caller until the dialog finishes;
 * the answer is an empty optional when the dialog is cancelled.
 */
#include "common/widgets/file_picker/file_dialog_folder_picker.h"

#include "common/widgets/file_picker/file_dialog_picker.h"

#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace sonorell {

FileDialogFolderPicker::FileDialogFolderPicker(QWidget* window)
    : m_window(window)
{
}

QCoro::Task<std::optional<QString>> FileDialogFolderPicker::pickFolder(QString title)
{
    // Owned by the window, which outlives every screen that asks.
    QPointer<QFileDialog> dialog = new QFileDialog(m_window, title);
    dialog->setObjectName(QString::fromLatin1(kDialogName));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setDirectory(FileDialogPicker::startFolder());
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setWindowModality(Qt::WindowModal);
    // Only an accepted dialog announces its folder, just before it finishes.
    auto folder = std::make_shared<std::optional<QString>>();
    // The slot and the coroutine share the result through the shared_ptr, and an empty path leaves
    // it unset, just as a cancelled dialog does.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [folder](const QString& selected) {
        if (!selected.isEmpty()) {
            *folder = selected;
        }
    });
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The window may have deleted its child dialog during the wait, which leaves the QPointer
    // null.
    if (dialog) {
        dialog->deleteLater();
    }
    co_return *folder;
}

} // namespace sonorell
