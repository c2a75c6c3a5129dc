#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace sonorell {

// What the user is asked to pick.
struct FilePickRequest {
    QString title;
    // Extensions without the dot; only files with one of them are offered.
    QStringList extensions;
    bool allowMultiple = false;
};

// The platform's file-open dialog. The core never shows it: screens ask for one through their
// scope, and tests answer in its place.
class IFilePicker {
public:
    static constexpr const char* kTypeName = "IFilePicker";

    virtual ~IFilePicker() = default;

    // The paths of the chosen files; empty when the user cancelled.
    virtual QCoro::Task<QStringList> pickFiles(FilePickRequest request) = 0;
};

} // namespace sonorell
