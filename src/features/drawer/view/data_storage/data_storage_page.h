#pragma once

#include "common/widgets/dialogs/popup_dialog_layout.h"
#include "utils/instance_cache/app_scope.h"

#include <QString>

#include <memory>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace sonorell {

class AlertDialog;
class GradientElevatedButton;
class IFolderPicker;
class RoundTextButton;
class SRIAppPathProvider;

// Lets the user move all data folders elsewhere: validates the chosen folder, records the
// relocation for the next start and ends the program.
class DataStoragePage : public PopupDialogLayout {
    Q_OBJECT

public:
    // The height of the content below the title.
    static constexpr int kHeight = 200;
    static constexpr const char* kCloseButtonKey = "data_storage_close_button";
    static constexpr const char* kPathErrorTitle = "Path error";
    static constexpr const char* kPathErrorText = "The selected folder you picked is not valid. \nPath: ";
    static constexpr const char* kConfirmTitle = "Data storage relocation";
    static constexpr const char* kConfirmText
        = "Are you sure you want to change the data storage location ?\nSonorell needs to be closed and "
          "restarted to complete the data location relocation.";

    DataStoragePage(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    // Over the window of `context`; a tap outside closes it. Returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    // Whether the field's text names a folder the data may move to. Besides the exact text tests
    // against the current support folder, a target that is, lies inside or contains any of the
    // three data folders (links resolved) is refused, and so is an empty or relative one: the
    // move at the next start would copy a folder into itself and delete its source.
    static bool isValidTarget(const QString& text, const SRIAppPathProvider& paths);

    QLineEdit* pathField() const { return m_controller; }
    RoundTextButton* browseButton() const { return m_browse; }
    GradientElevatedButton* okButton() const { return m_ok; }

private:
    QCoro::Task<void> pickDirectory();
    void onOk();
    static QCoro::Task<void> initiateRelocation(std::shared_ptr<SRIAppPathProvider> paths, QString text);

    std::shared_ptr<const AppScope> m_scope;
    std::shared_ptr<SRIAppPathProvider> m_paths;
    QLineEdit* m_controller;
    RoundTextButton* m_browse;
    GradientElevatedButton* m_ok;
};

} // namespace sonorell
