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

    QCoro::Task<QStringList> pickFiles(FilePickRequest request) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace sonorell
