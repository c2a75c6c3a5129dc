#pragma once

#include "platform/i_file_picker.h"

#include <QList>
#include <QStringList>

namespace sonorell::tests {

// Answers every file dialog at once with the files it is given; keeps what it was asked.
class RecordingFilePicker final : public IFilePicker {
public:
    explicit RecordingFilePicker(QStringList answer = {})
        : answer(std::move(answer))
    {
    }

    QCoro::Task<QStringList> pickFiles(FilePickRequest request) override
    {
        requests << request;
        co_return answer;
    }

    QStringList answer;
    QList<FilePickRequest> requests;
};

} // namespace sonorell::tests
