/*
 * Asks for one or several files with a QFileDialog and returns their paths once it finishes, or an
 * empty list when it is cancelled.
 */
#include "common/widgets/file_picker/file_dialog_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

namespace sonorell {

FileDialogPicker::FileDialogPicker(QWidget* window)
    : m_window(window)
{
}

QString FileDialogPicker::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that does not exist; the home folder is used then.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return documents;
    }
    return QDir::homePath();
}

QCoro::Task<QStringList> FileDialogPicker::pickFiles(FilePickRequest request)
{
    QStringList patterns;
    for (const QString& extension : request.extensions) {
        patterns << QStringLiteral("*.") + extension;
    }
    // Owned by the window, which outlives every screen that asks.
    QPointer<QFileDialog> dialog = new QFileDialog(m_window, request.title);
    dialog->setObjectName(QString::fromLatin1(kDialogName));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(startFolder());
    dialog->setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The extensions come without a dot: "wav" and "mp3" give the filter "wav mp3 (*.wav *.mp3)".
    // Without extensions no filter is set and files of every type are offered.
    if (!patterns.isEmpty()) {
        dialog->setNameFilter(request.extensions.join(QLatin1Char(' ')) + QStringLiteral(" (")
            + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    dialog->setWindowModality(Qt::WindowModal);
    // Only an accepted dialog announces its files, just before it finishes.
    auto files = std::make_shared<QStringList>();
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
        [files](const QStringList& selected) { *files = selected; });
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog is a child of the window and may have been deleted with it during the wait.
    if (dialog) {
        dialog->deleteLater();
    }
    co_return *files;
}

} // namespace sonorell
