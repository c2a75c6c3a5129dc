#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AlertDialog;

// The question before the database is deleted: "Cancel" closes it; "Delete" reports the
// ResetDatabase usage event, deletes the database files and ends the program. The advanced and
// the About screens both offer it.
struct ResetDatabaseDialog {
    static constexpr const char* kTitle = "Database Reset";
    static constexpr const char* kText = "Are you sure you want to reset the database?";
    static constexpr const char* kCancelKey = "reset_database_cancel";
    static constexpr const char* kDeleteKey = "reset_database_delete";
    static constexpr int kActionGap = 20;

    static AlertDialog* build();
    // Shows it over the window of `context` (a tap outside closes it) and returns once it is closed.
    static QCoro::Task<void> open(QWidget* context);
};

} // namespace sonorell
