#pragma once

#include "platform/i_folder_picker.h"

#include <QPointer>
#include <QWidget>

namespace sonorell {

// Picks a folder with the toolkit's file dialog, modal over the given window.
class FileDialogFolderPicker : public IFolderPicker {
public:
    static constexpr const char* kDialogName = "folder_picker_dialog";

    explicit FileDialogFolderPicker(QWidget* window);

    QCoro::Task<std::optional<QString>> pickFolder(QString title) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace sonorell
