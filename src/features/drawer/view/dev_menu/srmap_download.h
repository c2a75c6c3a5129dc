#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;

// The developer menu's music-map export: writes the CSV file into the downloads folder and tells
// where it went. Failures reach the caller and no dialog is shown.
struct SRMapDownload {
    static constexpr const char* kTitle = "SRMAP downloaded";

    // Returns the file's path once the dialog is closed.
    static QCoro::Task<QString> downloadCSV(QWidget* context, std::shared_ptr<const AppScope> scope);
};

} // namespace sonorell
