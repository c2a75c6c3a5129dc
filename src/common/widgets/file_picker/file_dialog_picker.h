#pragma once

#include "platform/i_file_picker.h"

#include <QPointer>
#include <QWidget>

namespace sonorell {

// Picks files with the toolkit's file-open dialog, modal over the given window.
class FileDialogPicker : public IFilePicker {
public:
    static constexpr const char* kDialogName = "file_picker_dialog";

    explicit FileDialogPicker(QWidget* window);

    // Where the file and folder dialogs open: the user's documents, else the home folder. The
    // process's working folder is the program's own, where no user file lies.
    static QString startFolder();

    QCoro::Task<QStringList> pickFiles(FilePickRequest request) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace sonorell
